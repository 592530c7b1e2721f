// What a player who cannot see the screen hears: one short Russian phrase for what an event did.
//
// A phrase tells what a sighted player would notice, the most important word first: after a step the proximity
// word, even when it stayed the same, and where the smiley went; a mine with the lives left; the wall; a new level
// or game; the end of a game; what a record window shows when it opens. Each phrase replaces the one before it.
#pragma once

#include "rules/game.h"
#include "session/record_windows.h"

#include <string>
#include <vector>

namespace trempal {

// What an event did: the rules' outcome, the record windows' and what the session's own commands did.
struct News {
    Outcome game;
    RecordOutcome records;
    std::vector<int> minesShown;  // the cells of the mines whose pictures a double click showed
};

// The phrase for `news`; empty when nothing is worth saying.
std::string phrase(const News& news);

}  // namespace trempal
