// The phrases: each is made of short parts, read from what the screen shows before and after a change.
#include "session/speech.h"

#include "rules/field.h"

#include <algorithm>
#include <vector>

namespace trempal {
namespace {

// What a record window shows while it is shown.
template <class W>
std::string shownText(const SecondaryWindow<W>& holder)
{
    if (!holder.window || !holder.visible)
        return {};
    return shownLine(controls(*holder.window));
}

bool isArrow(int key) { return key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down; }

bool samePlace(const Picture& a, const Picture& b) { return a.left == b.left && a.top == b.top; }

// A cell as the player counts it, from the top left; the exit by its name.
std::string cellName(int cell)
{
    if (cell == kExitCell)
        return "Выход";
    return "Ряд " + std::to_string(rowOf(cell) + 1) + ", столбец " + std::to_string(columnOf(cell) + 1);
}

std::string whereSmiley(const Picture& igrok)
{
    const auto cell = cellAt(igrok.left, igrok.top);
    return cell ? cellName(*cell) : std::string();
}

std::string whereMine(const Picture& mine)
{
    const auto cell = cellAt(mine.left - kMineOffset.left, mine.top - kMineOffset.top);
    return cell ? cellName(*cell) : std::string();
}

class Parts {
public:
    void add(std::string part)
    {
        if (!part.empty())
            parts_.push_back(std::move(part));
    }
    std::string joined() const
    {
        std::string out;
        for (const std::string& part : parts_)
            out += (out.empty() ? "" : ". ") + part;
        return out;
    }

private:
    std::vector<std::string> parts_;
};

// The word and the smiley's cell as the screen shows them; the cell only where the smiley is seen.
void addWordAndPlace(Parts& parts, const GameWindow& w, bool withPlace)
{
    if (w.rmin.visible)
        parts.add(w.rmin.caption);
    if (withPlace && w.igrok.visible)
        parts.add(whereSmiley(w.igrok));
}

void addStep(Parts& parts, const GameWindow& before, const GameWindow& after, int key)
{
    // Only a mine takes a life, and each one taken shows a new count.
    const bool hit = after.life.caption != before.life.caption;
    const bool moved = !samePlace(after.igrok, before.igrok);
    if (hit) {
        parts.add("Мина");
        parts.add("Жизни: " + after.life.caption);
    } else if (isArrow(key) && !moved && after.igrok.visible) {
        parts.add("Стена");
    }
    addWordAndPlace(parts, after, moved);
}

void addNewGame(Parts& parts, const GameWindow& after)
{
    parts.add("Новая игра");
    parts.add("Уровень " + after.Label2.caption);
    parts.add("Жизни: " + after.life.caption);
    addWordAndPlace(parts, after, true);
}

// What a box or the timer's exit check changed: the end of a game, a new level, mines shown.
void addOther(Parts& parts, const GameWindow& before, const GameWindow& after)
{
    if (before.igrok.visible && !after.igrok.visible)
        parts.add("Конец игры");
    if (after.Label2.visible && after.Label2.caption != before.Label2.caption) {
        parts.add("Уровень " + after.Label2.caption);
        addWordAndPlace(parts, after, true);
    }
    std::string mines;
    for (std::size_t i = 0; i < after.minePictures.size(); ++i) {
        if (!after.minePictures[i].visible || before.minePictures[i].visible)
            continue;
        mines += (mines.empty() ? "" : "; ") + whereMine(after.minePictures[i]);
    }
    if (!mines.empty())
        parts.add("Мины: " + mines);
}

}  // namespace

Sight sightOf(const GameWindow& game, const RecordWindows& records)
{
    return {game, shownText(records.tabl), shownText(records.tabl2)};
}

std::string phrase(const Sight& before, const Sight& after, Change change)
{
    Parts parts;
    switch (change.cause) {
    case Change::Step: addStep(parts, before.game, after.game, change.key); break;
    case Change::NewGame: addNewGame(parts, after.game); break;
    case Change::WinnerView:
    case Change::Other: addOther(parts, before.game, after.game); break;
    }
    if (after.recordEntry != before.recordEntry)
        parts.add(after.recordEntry);
    // Asked for again, the view is said again: it comes to the front, with what the files hold now.
    if (after.winnerView != before.winnerView || change.cause == Change::WinnerView)
        parts.add(after.winnerView);
    return parts.joined();
}

}  // namespace trempal
