// The menu commands and the exit picture's double click, routed to the rules and the winners' table.
#include "window/program.h"

#include <algorithm>

namespace trempal {

void Program::run(Command command)
{
    switch (command) {
    case Command::NewGame: newGame(game); break;
    case Command::WinnerView: records.showWinner(game.state); break;
    case Command::ResetTable: records.resetTable(); break;
    case Command::About:
        platform.messageBox("Эту игру сделал Лусварин на Квенлар 6.3", "О программе...", BoxStyle::Information);
        break;
    case Command::Exit: break;
    }
}

namespace {

// Ctrl, Alt (AltGr arrives as Ctrl and right Alt) and the Windows keys, each as itself and as its left and right
// key. Shift is not among them: the game takes it as a key like any other.
constexpr int kShortcutModifiers[] = {vk::Control, vk::Menu, vk::LeftControl, vk::RightControl,
                                      vk::LeftMenu, vk::RightMenu, vk::LeftWindows, vk::RightWindows};

}  // namespace

void Program::keyDown(int virtualKey)
{
    // Pressed alone it is the first half of a shortcut, and a step now would end a game that never started
    // before the shortcut's own key arrives.
    if (std::ranges::find(kShortcutModifiers, virtualKey) != std::end(kShortcutModifiers))
        return;
    step(game, virtualKey);
}

void Program::showAllMines()
{
    for (std::size_t i = 0; i < std::size(kMines); ++i) {
        // A mine of 0 lies in no cell, and its picture would mark one where no mine lies.
        if (game.state.*kMines[i] != 0)
            (game.window.*kMinePictures[i]).visible = true;
    }
}

}  // namespace trempal
