// The game's windows on Qt: the main window with its menu, keys and timer, and the two record windows.
#pragma once

#include "core/screen.h"
#include "window/qt/form.h"
#include "window/qt/speech.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>

class QStyle;

namespace trempal::qt {

// The Windows virtual-key code of a Qt key; 0 for a key that has none.
int virtualKey(int qtKey);
// A key press as the game takes it: its code, X's layout keys among them, and the shift keys held.
event::Key gameKey(const QKeyEvent& key);
// The keys of a menu item's shortcut as Qt takes them.
QKeySequence keySequence(Shortcut shortcut);

class QtScreen final : public Screen, private QObject {
public:
    QtScreen();
    ~QtScreen() override;

    // Where every event of every window goes; set before the first window is made.
    std::function<void(const Event&)> deliver;

    QMainWindow* mainWindow() { return main_; }
    Form* form(WindowId window) { return forms_[static_cast<std::size_t>(window)]; }
    QTimer& timer() { return timer_; }
    Speech& speech() { return speech_; }

    void make(WindowId window, std::span<const ControlValue> values) override;
    void destroy(WindowId window) override;
    void update(WindowId window, std::span<const ControlValue> values) override;
    void show(WindowId window, bool visible) override;
    void raise(WindowId window) override;
    void runTimer(bool running) override;
    void announce(std::string_view text) override;
    void quit() override;

private:
    QWidget* top(WindowId window);
    // A window's laid-out client area, moved as far as it must be for the whole window to lie on its screen.
    Rect onScreen(const Rect& client, int menuHeight);
    void makeMenu();
    // The main window's keys and its close box.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Outlives the main window, whose menu bar draws with it.
    std::unique_ptr<QStyle> menuBarStyle_;
    QMainWindow* main_ = nullptr;
    std::array<QPointer<Form>, 3> forms_;  // by WindowId; the main window's is its client area
    QTimer timer_;
    Speech speech_;
};

}  // namespace trempal::qt
