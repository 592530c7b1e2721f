// The phrases: each is made of short parts, from what an event did and what the record windows show.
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

// A cell as the player counts it, from the top left; the exit by its name.
std::string cellName(int cell)
{
    if (cell == kExitCell)
        return "Выход";
    return "Ряд " + std::to_string(rowOf(cell) + 1) + ", столбец " + std::to_string(columnOf(cell) + 1);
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

// In the order a sighted player takes it in: what happened, then the numbers, the word and the place.
void addGame(Parts& parts, const Outcome& o)
{
    if (o.newGame)
        parts.add("Новая игра");
    if (o.hit)
        parts.add("Мина");
    if (o.wall)
        parts.add("Стена");
    if (o.gameOver)
        parts.add("Конец игры");
    if (o.level)
        parts.add("Уровень " + std::to_string(*o.level));
    if (o.lives)
        parts.add("Жизни: " + std::to_string(*o.lives));
    parts.add(std::string(o.word));
    if (o.smiley)
        parts.add(cellName(*o.smiley));
}

}  // namespace

RecordLines recordLines(const RecordWindows& records) { return {shownText(records.tabl), shownText(records.tabl2)}; }

std::string phrase(const News& news, const RecordLines& before, const RecordLines& after)
{
    Parts parts;
    addGame(parts, news.game);
    std::string mines;
    for (int cell : news.minesShown)
        mines += (mines.empty() ? "" : "; ") + cellName(cell);
    if (!mines.empty())
        parts.add("Мины: " + mines);
    if (after.recordEntry != before.recordEntry)
        parts.add(after.recordEntry);
    // Asked for again, the view is said again: it comes to the front, with what the files hold now.
    if (after.winnerView != before.winnerView || news.winnerViewAsked)
        parts.add(after.winnerView);
    return parts.joined();
}

}  // namespace trempal
