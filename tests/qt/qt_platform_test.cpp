// The Qt build's record files on a real disk: where they live, whole replacement, and what a missing one reads as.
#include "store/record_store.h"
#include "support/boxes.h"
#include "support/qt_game.h"
#include "window/qt/platform.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStyle>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace trempal {
namespace {

class RecordFilesOnDisk : public ::testing::Test {
protected:
    RecordFilesOnDisk() { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    QByteArray bytes(const char* name) const
    {
        QFile f(home.path() + "/trempal/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir home;
    RecordStore table = playersTable();
};

TEST_F(RecordFilesOnDisk, LiveInTheUsersDataFolderWhichTheFirstWriteMakes)
{
    RecordStore& store = table;
    EXPECT_EQ(store.path("rec.txt"), (home.path() + "/trempal/rec.txt").toStdString());
    EXPECT_EQ(store.readLevel(), 1) << "no folder yet: a fresh table";
    EXPECT_EQ(store.readPair().name, "");
    EXPECT_FALSE(QDir(home.path() + "/trempal").exists()) << "a read makes nothing";

    ASSERT_EQ(store.store(12, "Жора"), std::nullopt);
    EXPECT_EQ(bytes("rec.txt"), "12\r\n");
    EXPECT_EQ(bytes("reco.txt"), "Жора\r\n");
    EXPECT_EQ(store.readLevel(), 12);
    EXPECT_EQ(store.readPair().name, "Жора");
}

TEST_F(RecordFilesOnDisk, AWriteLeavesOnlyTheNewLine)
{
    RecordStore& store = table;
    ASSERT_EQ(store.store(32767, std::string(500, 'x')), std::nullopt);
    ASSERT_EQ(store.store(1, ""), std::nullopt);
    EXPECT_EQ(bytes("rec.txt"), "1\r\n");
    EXPECT_EQ(bytes("reco.txt"), "\r\n");
    EXPECT_EQ(store.readPair().name, "");
    EXPECT_EQ(QDir(home.path() + "/trempal").entryList(QDir::Files), QStringList({"rec.txt", "reco.txt", "trempal.lock"}))
        << "no leftovers, and the lock file that stays";
}

// The real Qt windows on the real Qt platform, with the table under a home folder of the test's own.
struct Home {
    Home() { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    QTemporaryDir home;
};

class RealWindows : public ::testing::Test, protected Home, protected testing::QtGame<testing::QtMachine> {
protected:
    testing::BoxAnswerer boxes;
};

TEST_F(RealWindows, EveryBoxIsWideEnoughForItsTitleBesideTheTitleBarsButtons)
{
    const QFontMetrics titleFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    const int titleBar = window().style()->pixelMetric(QStyle::PM_TitleBarHeight);
    std::vector<std::pair<std::string, int>> widths;
    boxes.whileOpen = [&](const testing::SeenBox& seen) {
        widths.emplace_back(seen.title, QApplication::activeModalWidget()->width());
    };
    QTest::keyClick(&window(), Qt::Key_A);  // GAME OVER: the narrowest text
    menu("prog");
    ASSERT_EQ(widths.size(), 2u);
    for (const auto& [title, width] : widths) {
        SCOPED_TRACE(title);
        // The title, an icon and three buttons beside it: as wide as any window manager's title bar needs.
        EXPECT_GE(width, titleFont.horizontalAdvance(qt::text(title)) + 5 * titleBar);
    }
}

TEST_F(RealWindows, AWarningRaisedFromPobedaIsOwnedByIt)
{
    QFile blocker(home.path() + "/trempal");  // a file where the table's folder should be: every write fails
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    session.records().offerRecord(4);
    session.present();
    qt::Form* entry = screen.form(WindowId::RecordEntry);
    entry->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    QWidget* owner = nullptr;
    boxes.whileOpen = [&](const testing::SeenBox&) { owner = QApplication::activeModalWidget()->parentWidget(); };
    QTest::mouseClick(entry->widget(RecordEntryControl::Command1), Qt::LeftButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(owner, entry);

    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    menu("prog");  // About, from the main window
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(owner, &window());
}

TEST(QtBoxes, ShowTheirTextUnderTheirTitleWithTheIconOfTheirStyle)
{
    testing::BoxAnswerer boxes;
    qt::QtPlatform platform;
    platform.messageBox("<b>GAME OVER</b>", "Конец игры", BoxStyle::Warning);
    platform.messageBox("Эту игру сделал", "О программе...", BoxStyle::Information);
    EXPECT_EQ(boxes.seen, (std::vector<testing::SeenBox>{{"<b>GAME OVER</b>", "Конец игры", QMessageBox::Warning},
                                                         {"Эту игру сделал", "О программе...", QMessageBox::Information}}));
}

}  // namespace
}  // namespace trempal
