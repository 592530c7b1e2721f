// The phrases: each is made of short parts, from what an event did.
#include "session/speech.h"

#include "rules/field.h"

#include <algorithm>
#include <vector>

namespace trempal {
namespace {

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

// A record window that opens is heard as its labels read, one after another; a blank name is not heard at all.
// The fixed words are those the windows are made with, never what they show now.
void addRecords(Parts& parts, const RecordOutcome& o)
{
    if (o.offered) {
        const RecordEntryWindow words;
        parts.add(words.Label1.caption + " " + std::to_string(*o.offered) + " " + words.Label3.caption + " " +
                  words.Label4.caption);
    }
    if (o.shown) {
        const std::string_view name = trimmed(o.shown->name);
        parts.add((name.empty() ? "" : std::string(name) + " ") + std::to_string(o.shown->level) + " " +
                  WinnerViewWindow{}.Label3.caption);
    }
}

}  // namespace

std::string phrase(const News& news)
{
    Parts parts;
    addGame(parts, news.game);
    std::string mines;
    for (int cell : news.minesShown)
        mines += (mines.empty() ? "" : "; ") + cellName(cell);
    if (!mines.empty())
        parts.add("Мины: " + mines);
    addRecords(parts, news.records);
    return parts.joined();
}

}  // namespace trempal
