// Each event to the rules or the winners' table, then the screen brought to the values.
#include "session/session.h"

#include <algorithm>
#include <utility>

namespace trempal {

Session::Session(Platform& platform, RecordStore& store, Screen& screen)
    : platform_(platform), screen_(screen), records_(*this, store), game_(*this, records_)
{
}

void Session::start()
{
    screen_.make(WindowId::Game, controls(game_.window));
    shown_[static_cast<int>(WindowId::Game)] = {true, true};
    present();
    screen_.show(WindowId::Game, true);
}

void Session::handle(const Event& event)
{
    if (over_)
        return;
    std::visit([this](const auto& e) { on(e); }, event);
    if (!over_) {
        present();
        speak();
    }
}

namespace {

// Ctrl, Alt (AltGr arrives as Ctrl and right Alt) and the Windows keys, each as itself and as its left and right
// key, begin a shortcut; F10 opens the menu, as Alt does. Shift is not among them: the game takes it as a key like
// any other. X's layout keys and a key that an input method took belong to the keyboard, not to the game.
constexpr int kKeysOfShortcutsMenuAndKeyboard[] = {vk::Control,  vk::Menu,      vk::LeftControl, vk::RightControl,
                                                   vk::LeftMenu, vk::RightMenu, vk::LeftWindows, vk::RightWindows,
                                                   vk::F10,      vk::ModeChange, vk::ProcessKey};

// Windows switches the keyboard layout on Alt+Shift, Ctrl+Shift and Windows+Space, and the keys reach the window
// before the switch; X does on keys of its own, which arrive as vk::ModeChange.
bool switchesLayout(const event::Key& e)
{
    return (e.code == vk::Shift && (e.held.alt || e.held.control)) || (e.code == vk::Space && e.held.windows);
}

}  // namespace

void Session::on(const event::Key& e)
{
    // Pressed alone it is the first half of a shortcut, the way into the menu or the keyboard's own, and a step now
    // would end a game that never started before the player's choice arrives; nor is a layout switch, which a
    // player makes to type a name, a step.
    if (switchesLayout(e) || std::find(std::begin(kKeysOfShortcutsMenuAndKeyboard),
                                       std::end(kKeysOfShortcutsMenuAndKeyboard),
                                       e.code) != std::end(kKeysOfShortcutsMenuAndKeyboard))
        return;
    step(game_, e.code);
}

void Session::on(const event::Tick&) { tick(game_); }

void Session::on(const event::Menu& e)
{
    switch (e.command) {
    case Command::NewGame:
        newGame(game_);
        break;
    case Command::WinnerView:
        records_.showWinner(game_.state);
        present();
        screen_.raise(WindowId::WinnerView);
        break;
    case Command::ResetTable: records_.resetTable(); break;
    case Command::About:
        messageBox("Эту игру сделал Лусварин на Квенлар 6.3", "О программе...", BoxStyle::Information);
        break;
    case Command::Exit:
        // Straight out: no window is asked to close, so no further handler runs.
        over_ = true;
        screen_.quit();
        break;
    }
}

void Session::on(const event::DoubleClick& e)
{
    GameWindow& w = game_.window;
    if (e.control != GameControl::exit1 || !w.exit1.visible)
        return;
    for (std::size_t i = 0; i < w.minePictures.size(); ++i) {
        // A mine of 0 lies in no cell, and its picture would mark one where no mine lies.
        if (game_.state.mines[i] == 0 || w.minePictures[i].visible)
            continue;
        w.minePictures[i].visible = true;
        news_.minesShown.push_back(game_.state.mines[i]);
    }
}

void Session::on(const event::Click& e)
{
    if (e.window == WindowId::RecordEntry && records_.tabl.window)
        records_.storeRecord();
    else if (e.window == WindowId::WinnerView && records_.tabl2.window)
        records_.hideWinner();
}

void Session::on(const event::Typed& e)
{
    if (records_.tabl.window)
        records_.tabl.window->Text1.text = e.text;
}

void Session::on(const event::Closed& e)
{
    switch (e.window) {
    case WindowId::Game:
        // Closing the main window ends the program, with the record windows, like the exit command.
        over_ = true;
        screen_.quit();
        break;
    // A record window's close box runs nothing of the game: the window is gone, and the next use makes it afresh.
    case WindowId::RecordEntry: records_.tabl = {}; break;
    case WindowId::WinnerView: records_.tabl2 = {}; break;
    }
}

template <class W>
void Session::present(WindowId id, SecondaryWindow<W>& holder)
{
    Shown& shown = shown_[static_cast<int>(id)];
    if (!holder.window) {
        if (shown.made)
            screen_.destroy(id);
        shown = {};
        return;
    }
    if (shown.made) {
        screen_.update(id, controls(*holder.window));
    } else {
        screen_.make(id, controls(*holder.window));
        shown.made = true;
    }
    if (shown.visible != holder.visible)
        screen_.show(id, shown.visible = holder.visible);
}

void Session::present()
{
    screen_.update(WindowId::Game, controls(game_.window));
    present(WindowId::RecordEntry, records_.tabl);
    present(WindowId::WinnerView, records_.tabl2);
    if (timerRunning_ != game_.window.Timer1.enabled)
        screen_.runTimer(timerRunning_ = game_.window.Timer1.enabled);
}

void Session::speak()
{
    news_.game = std::exchange(game_.outcome, {});
    news_.records = std::exchange(records_.outcome, {});
    if (const std::string said = phrase(news_); !said.empty())
        screen_.announce(said);
    news_ = {};
}

// What led to the box is said before it opens; a screen reader reads the box itself, and what the box's OK
// brings is said after it.
void Session::messageBox(std::string_view text, std::string_view title, BoxStyle style)
{
    present();
    speak();
    platform_.messageBox(text, title, style);
}

double Session::timeOfDay() { return platform_.timeOfDay(); }

}  // namespace trempal
