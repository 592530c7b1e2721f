// The Qt side of the game's windows: Qt's events turned into the game's, and the windows made and shown as asked.
#include "window/qt/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenuBar>

namespace trempal::qt {
namespace {

constexpr auto kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace

int virtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    static const QHash<int, int> keys{
        {Qt::Key_Left, vk::Left},  {Qt::Key_Up, vk::Up},      {Qt::Key_Right, vk::Right}, {Qt::Key_Down, vk::Down},
        {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},       {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},       {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},       {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},          {Qt::Key_Home, 36},
        {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},      {Qt::Key_Meta, 91},         {Qt::Key_Menu, 93},
        {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
        // X11's Super keys are the Windows keys; AltGr is the right Alt.
        {Qt::Key_Super_L, vk::LeftWindows}, {Qt::Key_Super_R, vk::RightWindows}, {Qt::Key_AltGr, vk::RightMenu},
    };
    return keys.value(qtKey, 0);
}

MainWindow::MainWindow(std::span<const ControlValue> values)
{
    const WindowLayout& window = windowLayout(WindowId::Game);
    setWindowTitle(text(window.caption));
    // A close box and nothing to maximise or minimise.
    setWindowFlags(kWindowFlags);
    form_ = new Form(WindowId::Game, values, this);
    form_->deliver = [this](const Event& e) { deliver(e); };
    setCentralWidget(form_);
    buildMenu();
    // The client area, below the menu bar, stands where the layout puts it.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(form_->width(), form_->height() + menuHeight);
    setGeometry(QRect(QPoint(px(window.screenLeft), px(window.screenTop) - menuHeight), size()));
}

void MainWindow::buildMenu()
{
    QHash<QString, QMenu*> menus;
    for (const MenuItem& item : kMenu) {
        QMenu* parent = menus.value(text(item.parent));
        if (item.opensList()) {
            QMenu* menu = parent ? parent->addMenu(text(item.caption)) : menuBar()->addMenu(text(item.caption));
            menus.insert(text(item.name), menu);
            continue;
        }
        // Qt takes a shortcut before the key press, so F2, Ctrl+Q and F1 never reach the step.
        QAction* action = parent->addAction(text(item.caption));
        action->setObjectName(text(item.name));
        action->setShortcut(QKeySequence(text(item.shortcut)));
        if (item.command)
            connect(action, &QAction::triggered, this, [this, c = *item.command] { deliver(event::Menu{c}); });
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) { deliver(event::Key{virtualKey(event->key())}); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    deliver(event::Closed{WindowId::Game});
}

QtScreen::QtScreen()
{
    timer_.setInterval(Timer::intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { send(event::Tick{}); });
}

QtScreen::~QtScreen()
{
    delete recordEntry_;
    delete winnerView_;
    delete main_;
}

void QtScreen::send(const Event& event)
{
    if (deliver)
        deliver(event);
}

Form* QtScreen::form(WindowId window)
{
    switch (window) {
    case WindowId::Game: return main_ ? &main_->form() : nullptr;
    case WindowId::RecordEntry: return recordEntry_;
    case WindowId::WinnerView: return winnerView_;
    }
    return nullptr;
}

QWidget* QtScreen::top(WindowId window)
{
    if (window == WindowId::Game)
        return main_;
    return form(window);
}

void QtScreen::make(WindowId window, std::span<const ControlValue> values)
{
    if (window == WindowId::Game) {
        main_ = new MainWindow(values);
        main_->deliver = [this](const Event& e) { send(e); };
        return;
    }
    auto* made = new Form(window, values);
    made->setWindowFlags(kWindowFlags);
    const WindowLayout& l = windowLayout(window);
    made->setGeometry(QRect(QPoint(px(l.screenLeft), px(l.screenTop)), made->size()));
    made->deliver = [this](const Event& e) { send(e); };
    (window == WindowId::RecordEntry ? recordEntry_ : winnerView_) = made;
}

void QtScreen::destroy(WindowId window)
{
    QPointer<Form>& form = window == WindowId::RecordEntry ? recordEntry_ : winnerView_;
    // It may be the window whose close box is being handled right now.
    if (form) {
        form->hide();
        form->deleteLater();
    }
    form = nullptr;
}

void QtScreen::update(WindowId window, std::span<const ControlValue> values)
{
    if (Form* f = form(window))
        f->update(values);
}

void QtScreen::show(WindowId window, bool visible)
{
    if (QWidget* w = top(window))
        w->setVisible(visible);
}

void QtScreen::raise(WindowId window)
{
    if (QWidget* w = top(window)) {
        w->raise();
        w->activateWindow();
    }
}

void QtScreen::runTimer(bool running) { running ? timer_.start() : timer_.stop(); }

// Straight out of the event loop: no window is asked to close, so no further handler runs.
void QtScreen::quit() { QCoreApplication::exit(0); }

}  // namespace trempal::qt
