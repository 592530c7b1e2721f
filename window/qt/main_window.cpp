// The Qt side of the game: building the windows from their tables, delivering events, and the platform services.
#include "window/qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QTime>

namespace trempal::qt {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QFont font(FontSpec style)
{
    QFont f;
    // Linux has no "MS Sans Serif": Liberation Sans keeps Arial's narrow metrics, so every caption fits its label.
    f.setFamilies({text(kFontFamily), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(style.points);
    f.setWeight(QFont::Bold);
    f.setItalic(style.italic);
    return f;
}

QPixmap picture(Asset asset)
{
    static QHash<Asset, QPixmap> loaded;
    auto it = loaded.find(asset);
    if (it == loaded.end()) {
        static constexpr const char* files[] = {"", ":/assets/field.bmp", ":/assets/player.bmp", ":/assets/mine.bmp",
                                                ":/assets/exit.bmp"};
        it = loaded.insert(asset, QPixmap(QString::fromLatin1(files[static_cast<int>(asset)])));
    }
    return *it;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/assets/icons/%1x%1/apps/" TREMPAL_APP_ID ".png").arg(size), QSize(size, size));
    return icon;
}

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

namespace {

// The icon, the buttons a window manager may show (close, maximise, minimise) and the gaps between them, each
// about as wide as the title bar is high.
constexpr int kTitleBarButtons = 5;

}  // namespace

void QtPlatform::messageBox(std::string_view message, std::string_view title, BoxStyle style)
{
    if (beforeModal)
        beforeModal();
    // Owned by the window in front, "Победа" for a failed write, so the box opens above it with the keyboard.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : boxParent;
    QMessageBox box(style == BoxStyle::Warning ? QMessageBox::Warning : QMessageBox::Information, text(title),
                    text(message), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // A window manager puts the title beside its icon and buttons, and a box only as wide as its text cuts the
    // title short: the box is made as wide as the title in the title-bar font, with room for them.
    const QFontMetrics titleFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    auto* grid = static_cast<QGridLayout*>(box.layout());
    grid->addItem(new QSpacerItem(titleFont.horizontalAdvance(box.windowTitle()) + kTitleBarButtons * titleBar, 0),
                  grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

double QtPlatform::timeOfDay() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

namespace {

std::string tableFolder()
{
#ifdef Q_OS_WIN
    // The folder the Win32 build uses: the old system folder is not writable on current Windows.
    return QDir::toNativeSeparators(qEnvironmentVariable("APPDATA") + "/trempal").toStdString();
#else
    return playerDataFolder() + "/trempal";
#endif
}

}  // namespace

#ifdef Q_OS_WIN
// A table kept by an earlier version carries over until the first write here.
QtPlatform::QtPlatform() : store_(tableFolder, systemFileCalls(), RecordStore::plainText(), "C:\\windows\\system") {}
#else
QtPlatform::QtPlatform() : store_(tableFolder) {}
#endif

MainWindow::MainWindow()
{
    setWindowTitle(text(kGameWindow.caption));
    // A close box and nothing to maximise or minimise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form_ = new Form<GameWindow>(program_.game.window, kGameWindow, kGameControls, this);
    form_->doubleClicked = [this](std::string_view name) {
        if (name == "exit1") {
            program_.showAllMines();
            refresh();
        }
    };
    setCentralWidget(form_);
    buildMenu();
    // The client area, below the menu bar, stands where the layout puts it.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(form_->width(), form_->height() + menuHeight);
    setGeometry(QRect(QPoint(px(kGameWindow.screenLeft), px(kGameWindow.screenTop) - menuHeight), size()));

    platform_.boxParent = this;
    platform_.beforeModal = [this] { refresh(); };
    timer_.setInterval(Timer::intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        tick(program_.game);
        refresh();
    });
    refresh();
}

MainWindow::~MainWindow()
{
    delete recordEntry_;
    delete winnerView_;
}

void MainWindow::buildMenu()
{
    QHash<QString, QMenu*> menus;
    for (const MenuItem& item : kMenu) {
        QMenu* parent = menus.value(text(item.parent));
        const bool opensList = !item.command && item.shortcut.empty();
        if (opensList) {
            QMenu* menu = parent ? parent->addMenu(text(item.caption)) : menuBar()->addMenu(text(item.caption));
            menus.insert(text(item.name), menu);
            continue;
        }
        QAction* action = parent->addAction(text(item.caption));
        action->setObjectName(text(item.name));
        action->setShortcut(QKeySequence(text(item.shortcut)));
        if (item.command)
            connect(action, &QAction::triggered, this, [this, c = *item.command] { command(c); });
    }
}

void MainWindow::command(Command c)
{
    if (c == Command::Exit) {
        // Straight out of the event loop: no window is asked to close, so no further handler runs.
        QCoreApplication::exit(0);
        return;
    }
    program_.run(c);
    refresh();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    program_.keyDown(virtualKey(event->key()));
    refresh();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, with the record windows, like the exit command.
    event->accept();
    QCoreApplication::exit(0);
}

template <class W, std::size_t N>
void MainWindow::refresh(SecondaryWindow<W>& holder, QPointer<Form<W>>& form, const WindowLayout& layout,
                         const ControlLayout<W> (&rows)[N], void (RecordWindows::*ok)())
{
    if (!holder.window) {
        delete form;
        return;
    }
    if (!form) {
        form = new Form<W>(*holder.window, layout, rows);
        form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        form->setGeometry(QRect(QPoint(px(layout.screenLeft), px(layout.screenTop)), form->size()));
        form->clicked = [this, ok](std::string_view) {
            (program_.records.*ok)();
            refresh();
        };
        // Its close box destroys the window and runs nothing of the game: the next use makes it afresh.
        form->closed = [&holder, &form] {
            holder = {};
            form->deleteLater();
            form = nullptr;
        };
    }
    form->sync();
    form->setVisible(holder.visible);
    if (holder.toFront) {
        form->raise();
        form->activateWindow();
        holder.toFront = false;
    }
}

void MainWindow::refresh()
{
    form_->sync();
    refresh(program_.records.tabl, recordEntry_, kRecordEntryWindow, kRecordEntryControls, &RecordWindows::storeRecord);
    refresh(program_.records.tabl2, winnerView_, kWinnerViewWindow, kWinnerViewControls, &RecordWindows::hideWinner);
    if (program_.game.window.Timer1.enabled != timer_.isActive())
        program_.game.window.Timer1.enabled ? timer_.start() : timer_.stop();
}

}  // namespace trempal::qt
