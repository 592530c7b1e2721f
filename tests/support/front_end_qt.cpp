// The front-end driver over the Qt windows: keys and clicks sent as the window system sends them, what the widgets
// show read from the widgets.
#include "support/fake_platform.h"
#include "support/front_end.h"
#include "window/qt/screen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace trempal::testing {

// The real Qt windows on the offscreen platform, on the fake platform whose boxes are recorded and whose table lives
// in a scratch folder.
struct FrontEnd::Parts {
    Parts();

    QWidget* widget(Control c) { return screen.form(c.window)->widget(c.id); }
    // The window itself: the main window for the game's, whose form is its client area.
    QWidget* top(WindowId window);

    FakePlatform platform;
    qt::QtScreen screen;
    // Declared after platform and screen because its initialiser takes both; members are destroyed
    // in reverse, so the session goes before the two it was given.
    Session session{platform, platform.recordStore(), screen};
    // Empty until filterEvents sets it, and an empty filter lets events through; an event it
    // answers false for does not reach the session.
    std::function<bool(const Event&)> filter;
};

namespace {

// The Qt key of a Windows virtual-key code, as a keyboard sends it.
Qt::Key qtKey(int virtualKey)
{
    // Letters and digits have the same codes in both sets, so 'A' (0x41) can be cast straight to
    // Qt::Key_A.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return static_cast<Qt::Key>(virtualKey);
    // F1 to F24 are consecutive in both sets: vk::F1 + 9 becomes Qt::Key_F1 + 9, which is F10.
    if (virtualKey >= vk::F1 && virtualKey < vk::F1 + 24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - vk::F1));
    switch (virtualKey) {
    case vk::Left: return Qt::Key_Left;
    case vk::Up: return Qt::Key_Up;
    case vk::Right: return Qt::Key_Right;
    case vk::Down: return Qt::Key_Down;
    case vk::Back: return Qt::Key_Backspace;
    case vk::Tab: return Qt::Key_Tab;
    case vk::Return: return Qt::Key_Return;
    case vk::Escape: return Qt::Key_Escape;
    case vk::Space: return Qt::Key_Space;
    case vk::Shift: return Qt::Key_Shift;
    case vk::Control: return Qt::Key_Control;
    case vk::Menu: return Qt::Key_Alt;
    case vk::RightMenu: return Qt::Key_AltGr;
    case vk::LeftWindows: return Qt::Key_Super_L;
    case vk::RightWindows: return Qt::Key_Super_R;
    }
    // An unmapped code fails the running test here, so a gap in the table shows up as such and not
    // as a key the window ignored.
    ADD_FAILURE() << "no Qt key for virtual key " << virtualKey;
    return Qt::Key_unknown;
}

Rect fromQt(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// QWidget has no common getter for its text, so the real class decides which one is asked. Any
// other kind of widget gives an empty string.
QString shownText(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return {};
}

// Flattens the picture row by row from the top, so pixel (x, y) lands at index y * width + x.
Image imageOf(const QImage& picture)
{
    // In this format a pixel reads as 0xFFRRGGBB whatever the source was, and the mask below drops
    // the top byte: 0xFF102030 becomes 0x102030.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Image out{rgb.width(), rgb.height(), {}};
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            out.rgb.push_back(rgb.pixel(x, y) & 0xFFFFFF);
    return out;
}

bool isModifier(Qt::Key k)
{
    return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_AltGr ||
           k == Qt::Key_Super_L || k == Qt::Key_Super_R;
}

}  // namespace

FrontEnd::Parts::Parts()
{
    // The screen's events pass through here to the session. It is set before session.start(), so
    // that events raised while starting are not lost. The lambda keeps this, so Parts must stay at
    // one address, which the unique_ptr in FrontEnd gives it.
    screen.deliver = [this](const Event& e) {
        if (!filter || filter(e))
            session.handle(e);
    };
    session.start();
}

// Null for a window other than the game's that has no form at the moment, so a caller that cannot
// be sure asks exists() first, as active() does.
QWidget* FrontEnd::Parts::top(WindowId window)
{
    return window == WindowId::Game ? static_cast<QWidget*>(screen.mainWindow()) : screen.form(window);
}

// Activating the game window here settles the keyboard focus before a test sends its first key.
FrontEnd::FrontEnd() : parts_(std::make_unique<Parts>()) { activate(WindowId::Game); }
FrontEnd::~FrontEnd() = default;

Session& FrontEnd::session() { return parts_->session; }
// Returned by value, so a list taken before an action still shows what had been recorded then.
std::vector<Box> FrontEnd::boxes() { return parts_->platform.boxes; }
void FrontEnd::whileOpen(std::function<void(const Box&)> run) { parts_->platform.whileOpen = std::move(run); }
// Uses the same hook as whileOpen(), so whichever of the two is called last replaces the other.
// The wait runs the event loop, so timers go on ticking while the box counts as open.
void FrontEnd::holdBoxesOpen(int ms)
{
    parts_->platform.whileOpen = [ms](const Box&) { QTest::qWait(ms); };
}
bool FrontEnd::timerRunning() { return parts_->screen.timer().isActive(); }
void FrontEnd::filterEvents(std::function<bool(const Event&)> filter) { parts_->filter = std::move(filter); }
// The marker tells a file that does not exist from an empty one, which gives an empty string.
std::string FrontEnd::file(std::string_view name) { return parts_->platform.file(name).value_or("(missing)"); }
void FrontEnd::put(std::string_view name, std::string_view bytes) { parts_->platform.put(name, bytes); }

// Sends to the main window whichever widget has the focus. For a modifier key the ctrl argument
// has no effect, as that branch sends its events with NoModifier and returns.
void FrontEnd::key(int virtualKey, bool ctrl)
{
    QWidget* main = parts_->screen.mainWindow();
    const Qt::Key k = qtKey(virtualKey);
    if (isModifier(k)) {
        // Sent as the window system sends them: QTest has no text for some of these keys.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(main, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(main, &release);
        return;
    }
    QTest::keyClick(main, k, ctrl ? Qt::ControlModifier : Qt::NoModifier);
}

void FrontEnd::key(Control in, int virtualKey, bool keypad)
{
    // Qt gives the keypad's Enter a code of its own, so Return turns into Key_Enter there; other
    // keys keep their code and differ by the modifier alone.
    QTest::keyClick(parts_->widget(in), keypad && virtualKey == vk::Return ? Qt::Key_Enter : qtKey(virtualKey),
                    keypad ? Qt::KeypadModifier : Qt::NoModifier);
}

void FrontEnd::choose(std::string_view item)
{
    // The search goes by object name, not caption, and findChildren descends through the whole
    // tree, so items of submenus are found too. Triggering a disabled action does nothing, as with
    // a real menu.
    for (QAction* action : parts_->screen.mainWindow()->findChildren<QAction*>())
        if (action->objectName() == qt::text(item))
            return action->trigger();
    ADD_FAILURE() << "no menu item " << item;
}

void FrontEnd::menuByKeys(const std::vector<int>& keys)
{
    QMenuBar* bar = parts_->screen.mainWindow()->menuBar();
    QMenu* list = bar->actions().front()->menu();
    key(vk::F10);
    // The menu opens through the event loop, so it gets up to two seconds. Going on without it
    // would leave the keys below with no popup to go to.
    if (!QTest::qWaitFor([&] { return list->isVisible(); }, 2000)) {
        ADD_FAILURE() << "F10 opens no menu";
        return;
    }
    EXPECT_EQ(bar->activeAction(), bar->actions().front()) << "F10 opens «Меню»";
    // The popup is looked up again for each key, because a key can open a submenu or close one and
    // the next key belongs to whichever is then active.
    for (int k : keys)
        QTest::keyClick(QApplication::activePopupWidget(), qtKey(k));
    // Checked only when Return comes last: {Down, Return} must leave no popup, while {Down} may
    // well leave the menu open.
    if (!keys.empty() && keys.back() == vk::Return) {
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu closes with the item chosen";
    }
}

void FrontEnd::click(Control button) { QTest::mouseClick(parts_->widget(button), Qt::LeftButton); }

void FrontEnd::doubleClick(Control picture, MouseButton button)
{
    // As the window system delivers a double click: press, release, double click, release.
    const Qt::MouseButton b = button == MouseButton::Left    ? Qt::LeftButton
                              : button == MouseButton::Right ? Qt::RightButton
                                                             : Qt::MiddleButton;
    QWidget* top = parts_->top(picture.window);
    QWidget* w = parts_->widget(picture);
    QWindow* handle = top->windowHandle();
    // The events go to the native window, so Qt itself finds the widget under the point, and the
    // centre has to be in the window's coordinates. A 40 by 40 picture at (100, 50) has its centre
    // at (19, 19), which maps to (119, 69).
    const QPoint at = w->mapTo(top, w->rect().center());
    QTest::mousePress(handle, b, {}, at);
    QTest::mouseRelease(handle, b, {}, at);
    QTest::mouseDClick(handle, b, {}, at);
    QTest::mouseRelease(handle, b, {}, at);
}

void FrontEnd::type(Control box, std::string_view utf8)
{
    // One press per UTF-16 unit, with the character carried as the event's text. A line edit
    // inserts that text, so no key code is needed and letters outside qtKey's table can be typed.
    for (QChar c : qt::text(utf8)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(parts_->widget(box), &press);
    }
}

void FrontEnd::paste(Control box, std::size_t from, std::size_t to, std::string_view utf8)
{
    auto* edit = static_cast<QLineEdit*>(parts_->widget(box));
    // The range is half open, and npos stands for the end of the text. setSelection wants a
    // length, not an end: from 2 to 5 selects 3 characters.
    const int end = to == std::string::npos ? static_cast<int>(edit->text().size()) : static_cast<int>(to);
    edit->setSelection(static_cast<int>(from), end - static_cast<int>(from));
    QApplication::clipboard()->setText(qt::text(utf8));
    // Goes through the edit's own paste, so its length limit and validator apply as they do for a
    // user.
    edit->paste();
}

std::size_t FrontEnd::caret(Control box)
{
    return static_cast<std::size_t>(static_cast<QLineEdit*>(parts_->widget(box))->cursorPosition());
}

void FrontEnd::close(WindowId window)
{
    // The close event is handled before close() returns, and the window may refuse it;
    // processEvents then deals with what closing has queued.
    parts_->top(window)->close();
    QApplication::processEvents();
}

bool FrontEnd::endsTheProgram(const std::function<void()>& how)
{
    // Stays true unless the give-up timer fires, so the answer depends on who ended the event
    // loop: the program or the timer.
    bool ended = true;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Straight out: quit() would ask the windows to close first, and the game may keep them.
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        ended = false;
        QCoreApplication::exit(1);
    });
    giveUp.start(3000);
    // Queued so that it runs inside exec(): a request to quit made before the loop starts would
    // have no effect, and the test would wait out the three seconds.
    QTimer::singleShot(0, parts_->screen.mainWindow(), how);
    QApplication::exec();
    return ended;
}

void FrontEnd::activate(WindowId window)
{
    QWidget* top = parts_->top(window);
    top->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(top)) << "window " << static_cast<int>(window) << " takes the keyboard";
}

std::optional<WindowId> FrontEnd::active()
{
    // exists() has to come first, since top() gives null for a window that is not there.
    for (WindowId w : {WindowId::Game, WindowId::RecordEntry, WindowId::WinnerView})
        if (exists(w) && parts_->top(w)->isActiveWindow())
            return w;
    return std::nullopt;
}

std::optional<Control> FrontEnd::focus()
{
    QWidget* focused = QApplication::focusWidget();
    // Finds the control by comparing widget pointers across the windows that exist. Focus on
    // something outside their layouts gives nullopt.
    for (WindowId w : {WindowId::Game, WindowId::RecordEntry, WindowId::WinnerView})
        if (exists(w))
            for (std::size_t i = 0; i < windowLayout(w).controls.size(); ++i)
                if (parts_->widget({w, i}) == focused)
                    return Control{w, i};
    return std::nullopt;
}

void FrontEnd::wait(int ms) { QTest::qWait(ms); }
// Events are processed between the checks, so the condition may depend on timers and queued work.
bool FrontEnd::waitFor(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

int FrontEnd::dotsPerInch() { return parts_->screen.mainWindow()->logicalDpiY(); }
bool FrontEnd::exists(WindowId window) { return parts_->screen.form(window) != nullptr; }
bool FrontEnd::visible(WindowId window) { return parts_->top(window)->isVisible(); }
std::string FrontEnd::title(WindowId window) { return parts_->top(window)->windowTitle().toStdString(); }

Rect FrontEnd::client(WindowId window)
{
    const qt::Form* form = parts_->screen.form(window);
    return fromQt(QRect(form->mapToGlobal(QPoint(0, 0)), form->size()));
}

bool FrontEnd::onlyClosable(WindowId window)
{
    const QWidget* top = parts_->top(window);
    const Qt::WindowFlags flags = top->windowFlags();
    // Qt expresses a fixed size as equal minimum and maximum sizes, so that is compared along with
    // the title bar's buttons.
    return (flags & Qt::WindowCloseButtonHint) && !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
           top->minimumSize() == top->maximumSize();
}

std::vector<std::size_t> FrontEnd::stacking(WindowId window)
{
    // Qt stacks a later child over an earlier one.
    const qt::Form* form = parts_->screen.form(window);
    std::vector<std::size_t> order;
    // Putting later children in front gives the topmost first: children 0, 1, 2 come out as 2, 1,
    // 0. Children that are not in the layout are left out.
    for (QObject* child : form->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            for (std::size_t i = 0; i < windowLayout(window).controls.size(); ++i)
                if (form->widget(i) == w)
                    order.insert(order.begin(), i);
    return order;
}

std::vector<std::string> FrontEnd::menuItems()
{
    std::vector<std::string> items;
    const auto item = [&](QAction* a) {
        // An item without a shortcut still gets the bar, so "New" reads as "New|" and "New" with
        // F2 as "New|F2".
        items.push_back((a->text() + "|" + a->shortcut().toString()).toStdString());
    };
    for (QAction* top : parts_->screen.mainWindow()->menuBar()->actions()) {
        items.push_back(top->text().toStdString());
        // Each entry of the bar must have a menu, as it is used unchecked. The items of a submenu
        // follow their parent directly, one level deep.
        for (QAction* a : top->menu()->actions()) {
            item(a);
            if (a->menu())
                for (QAction* b : a->menu()->actions())
                    item(b);
        }
    }
    return items;
}

// isVisible() also needs the ancestors to be shown, so this is false while the control's window is
// hidden.
bool FrontEnd::visible(Control c) { return parts_->widget(c)->isVisible(); }
Rect FrontEnd::rect(Control c) { return fromQt(parts_->widget(c)->geometry()); }
std::string FrontEnd::text(Control c) { return shownText(parts_->widget(c)).toStdString(); }

FrontEnd::Size FrontEnd::textSize(Control c)
{
    QWidget* w = parts_->widget(c);
    const QFontMetrics m(w->font());
    // An empty text has width 0 but still the full line height of the font.
    return {m.horizontalAdvance(shownText(w)), m.height()};
}

int FrontEnd::lineHeight(Control c) { return QFontMetrics(parts_->widget(c)->font()).height(); }

std::string FrontEnd::accessibleName(Control c)
{
    return QAccessible::queryAccessibleInterface(parts_->widget(c))->text(QAccessible::Name).toStdString();
}

std::string FrontEnd::accessibleText(Control c)
{
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(parts_->widget(c))->textInterface();
    // A widget without a text interface gives an empty string, the same as one whose text is
    // empty.
    return text ? text->text(0, text->characterCount()).toStdString() : std::string();
}

std::string FrontEnd::description(WindowId window)
{
    return QAccessible::queryAccessibleInterface(parts_->screen.form(window))->text(QAccessible::Description).toStdString();
}

bool FrontEnd::readAsDialog(WindowId window)
{
    return QAccessible::queryAccessibleInterface(parts_->screen.form(window))->role() == QAccessible::Dialog;
}

Image FrontEnd::shown(Control label)
{
    QWidget* w = parts_->widget(label);
    // The whole form is grabbed and the label's part cut out, so a neighbour lying over the label
    // appears in the picture. The geometry is relative to the parent, which makes the cut right
    // for direct children of the form.
    return imageOf(parts_->screen.form(label.window)->grab().toImage().copy(w->geometry()));
}

// Draws a fresh label with the same text, font, size and alignment but no neighbours, for
// comparison with what shown() returns.
Image FrontEnd::drawnAlone(Control label)
{
    auto* shown = static_cast<QLabel*>(parts_->widget(label));
    QLabel alone(shown->text());
    alone.setFont(shown->font());
    alone.setFixedSize(shown->size());
    alone.setAlignment(shown->alignment());
    alone.setMargin(0);
    alone.setIndent(0);
    alone.setAutoFillBackground(true);
    // The new label has no parent to inherit colours from, so it takes those of the window the
    // real one stands in.
    alone.setPalette(shown->window()->palette());
    return imageOf(alone.grab().toImage());
}

}  // namespace trempal::testing
