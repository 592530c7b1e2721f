// What a player who cannot see the screen hears: one short Russian phrase for what an event changed on it.
//
// A phrase tells what a sighted player would notice, the most important word first: after a step the proximity
// word, even when it stayed the same, and where the smiley went; a mine with the lives left; the wall; a new level
// or game; the end of a game; what a record window shows when it opens. Each phrase replaces the one before it.
#pragma once

#include "core/windows.h"
#include "session/record_windows.h"

#include <string>

namespace trempal {

// What the screen shows that a phrase may tell: the main window, and each record window's labels as one line
// while it is shown (empty while it is not).
struct Sight {
    GameWindow game;
    std::string recordEntry;
    std::string winnerView;
};

Sight sightOf(const GameWindow& game, const RecordWindows& records);

// What brought a change about, where that matters to what is said.
struct Change {
    enum Cause { Step, NewGame, WinnerView, Other };
    Cause cause = Other;
    int key = 0;  // of a step: an arrow that leaves a shown smiley where it stood has met the wall
};

// The phrase for going from `before` to `after`; empty when nothing is worth saying.
std::string phrase(const Sight& before, const Sight& after, Change change);

}  // namespace trempal
