// The Qt side of the game's windows: Qt's events turned into the game's, and the windows made and shown as asked.
#include "window/qt/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWindow>

namespace trempal::qt {
namespace {

constexpr auto kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// XKB's keys that shift, latch or lock a group or a level, ISO_Lock to ISO_Level5_Lock, and Mode_switch, which is
// ISO_Group_Shift: what X's layout switches send (ISO_Next_Group for grp:alt_shift_toggle), on X and on Wayland
// alike. Qt names only some of them and gives the rest as no key.
bool isLayoutKeysym(quint32 keysym) { return (keysym >= 0xFE01 && keysym <= 0xFE13) || keysym == 0xFF7E; }

// The application's style, but a menu bar that holds the keyboard, as after a lone Alt, highlights its current
// title as an open list's title is highlighted. Fusion draws that title plain: the arrow keys then went to a menu
// bar that showed nothing of it. A title the mouse is over is not the keyboard's, and stays plain.
class MenuBarStyle final : public QProxyStyle {
public:
    MenuBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus())
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem held = *item;
                held.state |= State_Sunken;
                return QProxyStyle::drawControl(element, &held, painter, widget);
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

int virtualKey(int qtKey)
{
    // Qt's letters and digits are their own codes, as Windows' are.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    static const QHash<int, int> keys{
        {Qt::Key_Left, vk::Left},         {Qt::Key_Up, vk::Up},           {Qt::Key_Right, vk::Right},
        {Qt::Key_Down, vk::Down},         {Qt::Key_Backspace, vk::Back},  {Qt::Key_Tab, vk::Tab},
        {Qt::Key_Backtab, vk::Tab},       {Qt::Key_Return, vk::Return},   {Qt::Key_Enter, vk::Return},
        {Qt::Key_Shift, vk::Shift},       {Qt::Key_Control, vk::Control}, {Qt::Key_Alt, vk::Menu},
        {Qt::Key_Pause, vk::Pause},       {Qt::Key_CapsLock, vk::Capital}, {Qt::Key_Escape, vk::Escape},
        {Qt::Key_Space, vk::Space},       {Qt::Key_PageUp, vk::Prior},    {Qt::Key_PageDown, vk::Next},
        {Qt::Key_End, vk::End},           {Qt::Key_Home, vk::Home},       {Qt::Key_Insert, vk::Insert},
        {Qt::Key_Delete, vk::Delete},     {Qt::Key_Meta, vk::LeftWindows}, {Qt::Key_Menu, vk::Apps},
        {Qt::Key_NumLock, vk::NumLock},   {Qt::Key_ScrollLock, vk::Scroll}, {Qt::Key_Mode_switch, vk::ModeChange},
        // X11's Super keys are the Windows keys; AltGr is the right Alt.
        {Qt::Key_Super_L, vk::LeftWindows}, {Qt::Key_Super_R, vk::RightWindows}, {Qt::Key_AltGr, vk::RightMenu},
    };
    return keys.value(qtKey, 0);
}

event::Key gameKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers m = key.modifiers();
    // X's Super keys are Qt's Meta, as they are the Windows keys.
    const event::Held held{.control = m.testFlag(Qt::ControlModifier), .alt = m.testFlag(Qt::AltModifier),
                           .windows = m.testFlag(Qt::MetaModifier)};
    const int code = virtualKey(key.key());
    // AltGr, ISO_Level3_Shift, stays the right Alt it is on Windows.
    return {code == 0 && isLayoutKeysym(key.nativeVirtualKey()) ? vk::ModeChange : code, held};
}

QKeySequence keySequence(Shortcut shortcut)
{
    if (!shortcut.key)
        return {};
    const int key = shortcut.key >= vk::F1 && shortcut.key < vk::F1 + 24 ? Qt::Key_F1 + (shortcut.key - vk::F1)
                                                                          : shortcut.key;
    return QKeySequence(shortcut.control ? QKeyCombination(Qt::ControlModifier, Qt::Key(key)) : QKeyCombination(Qt::Key(key)));
}

QtScreen::QtScreen() : menuBarStyle_(std::make_unique<MenuBarStyle>())
{
    timer_.setInterval(Timer::intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { deliver(event::Tick{}); });
}

QtScreen::~QtScreen()
{
    for (WindowId window : {WindowId::RecordEntry, WindowId::WinnerView})
        delete form(window);
    delete main_;
}

QWidget* QtScreen::top(WindowId window)
{
    return window == WindowId::Game ? static_cast<QWidget*>(main_) : form(window);
}

void QtScreen::make(WindowId window, std::span<const ControlValue> values)
{
    // Measured from the corner of the monitor that shows the game, once there is a game to show.
    const QPoint corner = main_ ? main_->screen()->geometry().topLeft() : QPoint();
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
    const Rect client = onScreen(made->model().client({corner.x(), corner.y()}), menuHeight);
    shown->setGeometry(client.left, client.top - menuHeight, shown->width(), shown->height());
}

Rect QtScreen::onScreen(const Rect& client, int menuHeight)
{
    // Qt learns the frame that the window system draws around a window once a window of the program shows, so
    // the main window's, the first to show, stands for every window's; before that it may not be known at all.
    main_->winId();
    const QMargins m = main_->windowHandle()->frameMargins();
    const Margins frame{m.left(), m.top() + menuHeight, m.right(), m.bottom()};
    const Rect whole = framed(client, frame);
    QScreen* screen = QGuiApplication::screenAt(QPoint(whole.left, whole.top));
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    return opening(client, frame, {area.x(), area.y(), area.width(), area.height()});
}

void QtScreen::makeMenu()
{
    main_->menuBar()->setStyle(menuBarStyle_.get());
    const auto tree = menuTree();
    std::array<QMenu*, std::size(kMenu)> lists{};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const MenuEntry& entry = tree[i];
        const MenuItem& item = *entry.item;
        QMenu* parent = entry.parent ? lists[*entry.parent] : nullptr;
        if (item.opensList()) {
            lists[i] = parent ? parent->addMenu(text(item.caption)) : main_->menuBar()->addMenu(text(item.caption));
            continue;
        }
        // Qt takes a shortcut before the key press, so F2, Ctrl+Q and F1 never reach the step.
        QAction* action = parent->addAction(text(item.caption));
        action->setObjectName(text(item.name));
        action->setShortcut(keySequence(entry.shortcut));
        if (item.command)
            QObject::connect(action, &QAction::triggered, main_, [this, c = *item.command] { deliver(event::Menu{c}); });
    }
}

bool QtScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == main_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        deliver(gameKey(*key));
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
