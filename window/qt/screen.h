// The game's windows on Qt: the main window with its menu, keys and timer, and the two record windows.
#pragma once

#include "core/screen.h"
#include "window/qt/form.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace trempal::qt {

// The Windows virtual-key code of a Qt key; 0 for a key that has none.
int virtualKey(int qtKey);

class MainWindow final : public QMainWindow {
public:
    explicit MainWindow(std::span<const ControlValue> values);

    Form& form() { return *form_; }
    std::function<void(const Event&)> deliver;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();

    Form* form_;
};

class QtScreen final : public Screen {
public:
    QtScreen();
    ~QtScreen() override;

    // Where every event of every window goes.
    std::function<void(const Event&)> deliver;

    MainWindow* mainWindow() { return main_; }
    Form* form(WindowId window);
    QTimer& timer() { return timer_; }

    void make(WindowId window, std::span<const ControlValue> values) override;
    void destroy(WindowId window) override;
    void update(WindowId window, std::span<const ControlValue> values) override;
    void show(WindowId window, bool visible) override;
    void raise(WindowId window) override;
    void runTimer(bool running) override;
    void quit() override;

private:
    QWidget* top(WindowId window);
    void send(const Event& event);

    MainWindow* main_ = nullptr;
    QPointer<Form> recordEntry_;
    QPointer<Form> winnerView_;
    QTimer timer_;
};

}  // namespace trempal::qt
