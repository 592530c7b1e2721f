// What the Qt windows alone have, on the offscreen platform: the fonts they ask for and the packages that bring them,
// pictures decoded as they are shown, what a screen reader reads through Qt's accessibility, and Qt's keys. What both
// front ends do alike is in tests/front_end.
#include "support/qt_game.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace trempal {
namespace {

class Window : public ::testing::Test, protected testing::QtGame<> {
protected:
    Window()
    {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&window(), k, m); }
    qt::Form* recordEntry() { return screen.form(WindowId::RecordEntry); }
    qt::Form* winnerView() { return screen.form(WindowId::WinnerView); }
};

// Every widget in its row's font, drawn in the face that the install script brings; each label's caption plain text
// at its top left.
void expectFontsAsLaidOut(const qt::Form& form, WindowId id, std::span<const ControlValue> values)
{
    const auto rows = windowLayout(id).controls;
    ASSERT_EQ(rows.size(), values.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlRow& row = rows[i];
        SCOPED_TRACE(std::string(row.name));
        QWidget* w = form.widget(i);
        if (row.font.points > 0) {
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), row.font.points);
            EXPECT_TRUE(w->font().bold());
            EXPECT_EQ(w->font().italic(), row.font.italic);
            EXPECT_EQ(w->font().families().front(), "MS Sans Serif");
        }
        if (std::holds_alternative<const Label*>(values[i])) {
            auto* label = static_cast<QLabel*>(w);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
            EXPECT_EQ(QFontInfo(w->font()).family(), "Liberation Sans") << "the font the install script brings";
        }
    }
}

TEST_F(Window, EveryWidgetTakesItsRowsFontAndTheClientAreaLiesUnderTheMenuBar)
{
    EXPECT_EQ(gameForm().mapTo(&window(), QPoint(0, 0)).y(), window().menuBar()->height());
    expectFontsAsLaidOut(gameForm(), WindowId::Game, controls(GameWindow{}));
    session.records().offerRecord(3);
    menu("pobed");
    ASSERT_TRUE(recordEntry() && winnerView());
    expectFontsAsLaidOut(*recordEntry(), WindowId::RecordEntry, controls(RecordEntryWindow{}));
    expectFontsAsLaidOut(*winnerView(), WindowId::WinnerView, controls(WinnerViewWindow{}));
}

TEST_F(Window, APictureIsDecodedOnlyOnceItShowsAndTheExitCheckTicksEveryTenMilliseconds)
{
    const auto pixmap = [&](GameControl id) { return static_cast<qt::PictureView*>(control(id))->picture().size(); };
    EXPECT_EQ(pixmap(GameControl::Image1), QSize(232, 232));
    EXPECT_EQ(pixmap(GameControl::igrok), QSize(0, 0)) << "a hidden picture is not decoded yet";
    key(Qt::Key_F2);
    state().mines.fill(30);
    session.handle(event::DoubleClick{GameControl::exit1});
    EXPECT_EQ(pixmap(GameControl::igrok), QSize(26, 26));
    EXPECT_EQ(pixmap(GameControl::exit1), QSize(26, 26));
    for (GameControl mine : {GameControl::m1, GameControl::m2, GameControl::m3, GameControl::m4, GameControl::m5,
                             GameControl::m6, GameControl::m7})
        EXPECT_EQ(pixmap(mine), QSize(18, 18)) << static_cast<int>(mine);
    EXPECT_EQ(screen.timer().interval(), 10);
}

// A label of the main window paints its own background, so what lay under it never shows through.
TEST_F(Window, TheMainWindowsLabelsAreOpaque)
{
    const auto values = controls(GameWindow{});
    for (std::size_t i = 0; i < values.size(); ++i)
        if (std::holds_alternative<const Label*>(values[i])) {
            EXPECT_TRUE(control(i)->autoFillBackground()) << kGameControls[i].name;
        }
}

// The font families in the packages that the game's Debian package depends on by name (data/depends), as this
// machine has them installed.
std::set<QString> familiesOfThePackagesDependedOn()
{
    std::set<QString> families;
    std::ifstream list(TREMPAL_RUN_TIME_PACKAGES);
    for (std::string package; std::getline(list, package);) {
        if (package.empty() || package.starts_with('#'))
            continue;
        QProcess files;
        files.start(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), QString::fromStdString(package)});
        files.waitForFinished();
        for (const QString& file : QString::fromLocal8Bit(files.readAllStandardOutput()).split('\n'))
            if (file.endsWith(QStringLiteral(".ttf")) || file.endsWith(QStringLiteral(".otf")))
                for (const QString& family : QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file)))
                    families.insert(family);
    }
    return families;
}

// The captions and the menus are drawn in fonts that the package brings, not in whatever a bare system has.
TEST_F(Window, EveryTextIsDrawnInAFontOfAPackageThePackageDependsOn)
{
    if (QProcess::execute(QStringLiteral("dpkg-query"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "no dpkg-query to list the packages' fonts";
    const std::set<QString> brought = familiesOfThePackagesDependedOn();
    ASSERT_FALSE(brought.empty()) << "no fonts in the packages of " << TREMPAL_RUN_TIME_PACKAGES;
    const auto drawnIn = [&](const QFont& font, const char* what) {
        const QString family = QFontInfo(font).family();
        EXPECT_TRUE(brought.contains(family)) << what << " is drawn in " << family.toStdString();
    };
    drawnIn(window().menuBar()->font(), "the menu bar");
    for (QAction* top : window().menuBar()->actions())
        drawnIn(top->menu()->font(), "a menu");
    drawnIn(QApplication::font("QMessageBox"), "a message box");
    for (QLabel* label : gameForm().findChildren<QLabel*>())
        drawnIn(label->font(), "a label");
}

// What Qt's accessibility adds: a label reads as static text whose characters a reader finds where they are drawn,
// and the name box's prompt tells that it labels the box.
TEST_F(Window, ALabelsCharactersAreFoundWhereTheyAreDrawnAndThePromptLabelsTheNameBox)
{
    key(Qt::Key_F2);
    state().mines = {3, 0, 0, 0, 0, 0, 0};
    QAccessibleInterface* word = QAccessible::queryAccessibleInterface(gameForm().widget(GameControl::rmin));
    ASSERT_NE(word, nullptr);
    ASSERT_NE(word->textInterface(), nullptr);
    EXPECT_EQ(word->role(), QAccessible::StaticText);
    const struct {
        const char* shown;
        std::vector<Qt::Key> keys;
    } steps[] = {{"Есть", {Qt::Key_Right}}, {"Нет", {Qt::Key_Down, Qt::Key_Down}}};  // beside the mine, then far off
    for (const auto& [shown, keys] : steps) {
        for (Qt::Key k : keys)
            key(k);
        SCOPED_TRACE(shown);
        QAccessibleTextInterface* text = word->textInterface();
        ASSERT_EQ(text->text(0, text->characterCount()), shown);
        for (int i = 0; i < text->characterCount(); ++i) {
            const QRect place = text->characterRect(i);
            EXPECT_FALSE(place.isEmpty()) << i;
            EXPECT_EQ(text->offsetAtPoint(place.center()), i) << "a character is found where it is drawn";
        }
    }

    session.records().offerRecord(2);
    session.present();
    ASSERT_NE(recordEntry(), nullptr);
    QAccessibleInterface* prompt = QAccessible::queryAccessibleInterface(recordEntry()->widget(RecordEntryControl::Label4));
    const auto labelled = prompt->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled[0].first->object(), recordEntry()->widget(RecordEntryControl::Text1));
}

// The game reads its pictures itself, one kind of BMP: each must come out as Qt's own reader sees the file, the
// rows padded (26 and 18 pixels wide) or not (232). A resource that is not there is no picture, not a crash.
TEST(QtPictures, EachShowsTheFilePixelForPixelAsQtReadsIt)
{
    const std::pair<Asset, const char*> files[] = {{Asset::Field, ":/assets/field.bmp"},
                                                   {Asset::Player, ":/assets/player.bmp"},
                                                   {Asset::Mine, ":/assets/mine.bmp"},
                                                   {Asset::Exit, ":/assets/exit.bmp"}};
    for (const auto& [asset, file] : files) {
        const QImage read(QString::fromLatin1(file));
        ASSERT_FALSE(read.isNull()) << file;
        EXPECT_EQ(qt::picture(asset).convertToFormat(QImage::Format_RGB32),
                  read.convertToFormat(QImage::Format_RGB32))
            << file;
    }
    EXPECT_TRUE(qt::picture(Asset::None).isNull());
}

TEST(Keys, QtKeysBecomeWindowsVirtualKeyCodes)
{
    const std::pair<int, int> cases[] = {
        {Qt::Key_Left, 37},   {Qt::Key_Up, 38},      {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
        {Qt::Key_A, 65},      {Qt::Key_Z, 90},       {Qt::Key_0, 48},      {Qt::Key_9, 57},
        {Qt::Key_F1, 112},    {Qt::Key_F2, 113},     {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},  {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},    {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},  {Qt::Key_unknown, 0},  {Qt::Key_Adiaeresis, 0}, {Qt::Key_AltGr, 165},
        {Qt::Key_Meta, 91},   {Qt::Key_Super_L, 91}, {Qt::Key_Super_R, 92},
    };
    for (const auto& [qtKey, code] : cases)
        EXPECT_EQ(qt::virtualKey(qtKey), code) << std::hex << qtKey;
}

}  // namespace
}  // namespace trempal
