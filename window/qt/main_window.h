// The game on Qt: the main window with its menu, keys and timer, the two record windows, and the platform services.
#pragma once

#include "records/record_store.h"
#include "window/program.h"
#include "window/qt/form.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace trempal::qt {

class QtPlatform final : public Platform {
public:
    std::function<void()> beforeModal;  // shows what the handlers changed before a box stops the world
    QWidget* boxParent = nullptr;

    void messageBox(std::string_view text, std::string_view title, BoxStyle style) override;
    double timeOfDay() override;
    RecordStore& recordStore() override { return store_; }

    QtPlatform();

private:
    RecordStore store_;
};

// The program's icon in the sizes a title bar and a task bar ask for.
QIcon programIcon();

// The Windows virtual-key code of a Qt key; 0 for a key that has none.
int virtualKey(int qtKey);

class MainWindow final : public QMainWindow {
public:
    MainWindow();
    ~MainWindow() override;

    Program& program() { return program_; }
    Form<GameWindow>& field() { return *form_; }
    Form<RecordEntryWindow>* recordEntry() { return recordEntry_; }
    Form<WinnerViewWindow>* winnerView() { return winnerView_; }
    QTimer& timer() { return timer_; }

    // Brings every window up to what the last handler left.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void command(Command command);

    template <class W, std::size_t N>
    void refresh(SecondaryWindow<W>& holder, QPointer<Form<W>>& form, const WindowLayout& layout,
                 const ControlLayout<W> (&rows)[N], void (RecordWindows::*ok)());

    QtPlatform platform_;
    Program program_{platform_};
    Form<GameWindow>* form_;
    QPointer<Form<RecordEntryWindow>> recordEntry_;
    QPointer<Form<WinnerViewWindow>> winnerView_;
    QTimer timer_;
};

}  // namespace trempal::qt
