// What the Qt windows alone have, on the offscreen platform: the fonts they ask for and the packages that bring them,
// pictures decoded as they are shown, what a screen reader reads through Qt's accessibility, input methods, Qt's own
// words, and Qt's keys and X's layout switches. What both
// front ends do alike is in tests/front_end.
#include "support/qt_game.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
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

// The font families in the packages that the game's Debian package depends on by name (data/depends, where a line
// may name alternatives, "a | b"), as this machine has them installed.
std::set<QString> familiesOfThePackagesDependedOn()
{
    std::set<QString> families;
    std::ifstream list(TREMPAL_RUN_TIME_PACKAGES);
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line.starts_with('#'))
            continue;
        for (const QString& package : QString::fromStdString(line).split('|')) {
            QProcess files;
            files.start(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), package.trimmed()});
            files.waitForFinished();
            for (const QString& file : QString::fromLocal8Bit(files.readAllStandardOutput()).split('\n'))
                if (file.endsWith(QStringLiteral(".ttf")) || file.endsWith(QStringLiteral(".otf")))
                    for (const QString& family : QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file)))
                        families.insert(family);
        }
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

// An input method's commit (a compose sequence, a dictation) brings no control character either: a tab would be
// stored as one.
TEST_F(Window, NoControlCharacterAnInputMethodCommitsReachesTheName)
{
    session.records().offerRecord(4);
    session.present();
    auto* box = static_cast<QLineEdit*>(recordEntry()->widget(RecordEntryControl::Text1));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\tЖ\u0085"));
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->text(), " Ж ");
    EXPECT_EQ(session.records().tabl.window->Text1.text, " Ж ");
}

// Qt's own words are Russian too, whatever the locale: the name box's context menu, as Qt makes it.
TEST_F(Window, TheNameBoxsContextMenuSpeaksRussian)
{
    session.records().offerRecord(4);
    session.present();
    auto* box = static_cast<QLineEdit*>(recordEntry()->widget(RecordEntryControl::Text1));
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    QStringList words;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            words << action->text().remove('&').section('\t', 0, 0);
    EXPECT_EQ(words.join(", ").toStdString(),
              "Отменить действие, Повторить действие, Вырезать, Копировать, Вставить, Удалить, Выделить всё");
}

// Through the main window: an Alt+Shift as X sends it with grp:alt_shift_toggle, and as it sends it without.
TEST_F(Window, ALayoutSwitchInTheMainWindowCostsNoLife)
{
    menu("new");
    state().mines = {0, 0, 0, 1, 0, 0, 0};  // on the start cell: a step in place costs a life
    const auto press = [&](int qtKey, quint32 keysym, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, 0, keysym, 0);
        QApplication::sendEvent(&window(), &event);
    };
    press(Qt::Key_Alt, 0xffe9, Qt::AltModifier);
    press(0, 0xfe08, Qt::AltModifier);
    press(Qt::Key_Control, 0xffe3, Qt::ControlModifier);
    press(0, 0xfe08, Qt::ControlModifier);
    press(Qt::Key_Shift, 0xffe1, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(state().lives, 5);
    EXPECT_EQ(label(GameControl::life)->text(), "5");
    press(Qt::Key_Shift, 0xffe1, Qt::ShiftModifier);
    EXPECT_EQ(state().lives, 4) << "Shift alone is a step in place, onto the mine";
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

// X's layout switches (setxkbmap -option grp:alt_shift_toggle and the other grp: and lv3: options) send keysyms
// that Qt gives as no key, or as Mode_switch; the key that completes one is the keyboard's, not the game's.
TEST(Keys, AKeyPressBecomesTheGamesKeyWithTheShiftKeysHeldAndXsLayoutKeysTheKeyboardsOwn)
{
    struct Case {
        const char* what;
        int qtKey;
        quint32 keysym;
        Qt::KeyboardModifiers modifiers;
        int code;
        event::Held held;
    };
    constexpr event::Held none{}, alt{.alt = true}, control{.control = true};
    const Case cases[] = {
        {"Shift after Alt, grp:alt_shift_toggle", 0, 0xfe08, Qt::AltModifier, vk::ModeChange, alt},
        {"Alt after Shift there", 0, 0xfe08, Qt::ShiftModifier, vk::ModeChange, none},
        {"Shift after Ctrl, grp:ctrl_shift_toggle", 0, 0xfe08, Qt::ControlModifier, vk::ModeChange, control},
        {"ISO_Lock", 0, 0xfe01, {}, vk::ModeChange, none},
        {"ISO_Level3_Lock", 0, 0xfe05, {}, vk::ModeChange, none},
        {"ISO_Group_Lock", 0, 0xfe07, {}, vk::ModeChange, none},
        {"ISO_Prev_Group", 0, 0xfe0a, {}, vk::ModeChange, none},
        {"ISO_First_Group", 0, 0xfe0c, {}, vk::ModeChange, none},
        {"ISO_Last_Group_Lock", 0, 0xfe0f, {}, vk::ModeChange, none},
        {"ISO_Level5_Shift", 0, 0xfe11, {}, vk::ModeChange, none},
        {"ISO_Level5_Lock", 0, 0xfe13, {}, vk::ModeChange, none},
        {"Mode_switch, ISO_Group_Shift, grp:switch", Qt::Key_Mode_switch, 0xff7e, {}, vk::ModeChange, none},
        {"AltGr, ISO_Level3_Shift", Qt::Key_AltGr, 0xfe03, Qt::GroupSwitchModifier, vk::RightMenu, none},
        {"ISO_Left_Tab, the next keysym", Qt::Key_Backtab, 0xfe20, Qt::ShiftModifier, vk::Tab, none},
        {"a dead key", Qt::Key_Dead_Grave, 0xfe50, {}, 0, none},
        {"a key with no code", 0, 0x1008ff00, {}, 0, none},
        {"Shift with Alt held, no layout switch set", Qt::Key_Shift, 0xffe1, Qt::AltModifier | Qt::ShiftModifier,
         vk::Shift, alt},
        {"Space with Super held", Qt::Key_Space, 0x20, Qt::MetaModifier, vk::Space, {.windows = true}},
        {"left arrow with Ctrl and Alt held", Qt::Key_Left, 0xff51, Qt::ControlModifier | Qt::AltModifier, vk::Left,
         {.control = true, .alt = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QKeyEvent press(QEvent::KeyPress, c.qtKey, c.modifiers, 0, c.keysym, 0);
        const event::Key key = qt::gameKey(press);
        EXPECT_EQ(key.code, c.code);
        EXPECT_TRUE(key.held == c.held);
    }
}

}  // namespace
}  // namespace trempal
