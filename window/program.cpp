// The menu commands and the exit picture's double click, routed to the rules and the winners' table.
#include "window/program.h"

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

void Program::showAllMines()
{
    for (std::size_t i = 0; i < std::size(kMines); ++i) {
        // A mine of 0 lies in no cell, and its picture would mark one where no mine lies.
        if (game.state.*kMines[i] != 0)
            (game.window.*kMinePictures[i]).visible = true;
    }
}

}  // namespace trempal
