// The game on Win32: the main window with its menu, accelerators, keys and timer, and the two record windows.
#pragma once

#include "window/program.h"
#include "window/win32/form.h"
#include "window/win32/platform.h"

#include <memory>

namespace trempal::win32 {

class MainWindow {
public:
    // The record files go through `platform`: the per-user folder unless a test gives another.
    explicit MainWindow(Win32Platform platform = Win32Platform());
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Runs the messages of every window until the exit command or the main window's close box.
    int run();
    // One message of the queue to where it belongs: the main window's shortcuts first, the record windows' keys next.
    void deliver(MSG& msg);
    bool finished() const { return finished_; }

    Program& program() { return program_; }
    Form<GameWindow>& field() { return *form_; }
    Form<RecordEntryWindow>* recordEntry() { return recordEntry_.get(); }
    Form<WinnerViewWindow>* winnerView() { return winnerView_.get(); }
    bool timerRunning() const { return timerRunning_; }

    // Brings every window up to what the last handler left.
    void refresh();

private:
    bool message(UINT message, WPARAM wParam, LPARAM lParam);
    void command(Command command);
    void finish();

    template <class W, std::size_t N>
    void refresh(SecondaryWindow<W>& holder, std::unique_ptr<Form<W>>& form, const WindowLayout& layout,
                 const ControlLayout<W> (&rows)[N], void (RecordWindows::*ok)());

    Win32Platform platform_;
    Program program_{platform_};
    HACCEL accelerators_;
    std::unique_ptr<Form<GameWindow>> form_;
    std::unique_ptr<Form<RecordEntryWindow>> recordEntry_;
    std::unique_ptr<Form<WinnerViewWindow>> winnerView_;
    bool timerRunning_ = false;
    bool finished_ = false;
};

}  // namespace trempal::win32
