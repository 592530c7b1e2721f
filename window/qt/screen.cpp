// The Qt side of the game's windows: Qt's events turned into the game's, and the windows made and shown as asked.
#include "window/qt/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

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

QtScreen::QtScreen()
{
    timer_.setInterval(Timer::intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { deliver(event::Tick{}); });
}

QtScreen::~QtScreen()
{
    for (Form* form : {forms_[1].data(), forms_[2].data()})
        delete form;
    delete main_;
}

QWidget* QtScreen::top(WindowId window)
{
    return window == WindowId::Game ? static_cast<QWidget*>(main_) : form(window);
}

void QtScreen::make(WindowId window, std::span<const ControlValue> values)
{
    auto* made = new Form(window, values);
    made->deliver = [this](const Event& e) { deliver(e); };
    forms_[static_cast<std::size_t>(window)] = made;
    int menuHeight = 0;
    if (window == WindowId::Game) {
        main_ = new QMainWindow;
        main_->setWindowTitle(made->windowTitle());
        main_->setCentralWidget(made);
        main_->installEventFilter(this);
        makeMenu();
        menuHeight = main_->menuBar()->sizeHint().height();
        main_->setFixedSize(made->width(), made->height() + menuHeight);
    }
    // A close box and nothing to maximise or minimise; the client area, below any menu bar, where the layout puts it,
    // unless that is off the screen. On Wayland the compositor places every window, wherever this asks.
    QWidget* shown = top(window);
    shown->setWindowFlags(kWindowFlags);
    const WindowLayout& l = windowLayout(window);
    shown->setGeometry(onScreen(QRect(QPoint(px(l.screenLeft), px(l.screenTop) - menuHeight), shown->size())));
}

QRect QtScreen::onScreen(const QRect& client)
{
    // Qt learns the frame that the window system draws around a window once a window of the program shows, so
    // the main window's, the first to show, stands for every window's; before that it may not be known at all.
    main_->winId();
    const QRect framed = client.marginsAdded(main_->windowHandle()->frameMargins());
    QScreen* screen = QGuiApplication::screenAt(framed.topLeft());
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    const ScreenRect kept = keptWithin({framed.x(), framed.y(), framed.width(), framed.height()},
                                       {area.x(), area.y(), area.width(), area.height()});
    return client.translated(kept.left - framed.x(), kept.top - framed.y());
}

void QtScreen::makeMenu()
{
    QHash<QString, QMenu*> menus;
    for (const MenuItem& item : kMenu) {
        QMenu* parent = menus.value(text(item.parent));
        if (item.opensList()) {
            QMenu* menu = parent ? parent->addMenu(text(item.caption)) : main_->menuBar()->addMenu(text(item.caption));
            menus.insert(text(item.name), menu);
            continue;
        }
        // Qt takes a shortcut before the key press, so F2, Ctrl+Q and F1 never reach the step.
        QAction* action = parent->addAction(text(item.caption));
        action->setObjectName(text(item.name));
        action->setShortcut(QKeySequence(text(item.shortcut)));
        if (item.command)
            QObject::connect(action, &QAction::triggered, main_, [this, c = *item.command] { deliver(event::Menu{c}); });
    }
}

bool QtScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == main_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        deliver(event::Key{virtualKey(key->key())});
        // F10 opens the menu's first list, as it does on Windows and in GTK and KDE programs.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier)
            main_->menuBar()->setActiveAction(main_->menuBar()->actions().front());
        return true;
    }
    if (watched == main_ && event->type() == QEvent::Close) {
        // What the close box does is the game's to say.
        event->ignore();
        deliver(event::Closed{WindowId::Game});
        return true;
    }
    return false;
}

void QtScreen::destroy(WindowId window)
{
    // It may be the window whose close box is being handled right now.
    form(window)->hide();
    form(window)->deleteLater();
    forms_[static_cast<std::size_t>(window)] = nullptr;
}

void QtScreen::update(WindowId window, std::span<const ControlValue> values) { form(window)->update(values); }

void QtScreen::show(WindowId window, bool visible) { top(window)->setVisible(visible); }

void QtScreen::raise(WindowId window)
{
    top(window)->raise();
    top(window)->activateWindow();
}

void QtScreen::runTimer(bool running) { running ? timer_.start() : timer_.stop(); }

void QtScreen::announce(std::string_view text) { speech_.say(text); }

// Straight out of the event loop: no window is asked to close, so no further handler runs.
void QtScreen::quit() { QCoreApplication::exit(0); }

}  // namespace trempal::qt
