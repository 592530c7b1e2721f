// The Qt platform's record files on a real disk: where they live, whole replacement, and what a missing one reads as.
#include "records/record_files.h"
#include "support/boxes.h"
#include "window/qt/platform.h"

#include <QDir>
#include <QFile>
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
    qt::QtPlatform platform;
};

TEST_F(RecordFilesOnDisk, LiveInTheUsersDataFolderWhichTheFirstWriteMakes)
{
    EXPECT_EQ(platform.recordPath("rec.txt"), (home.path() + "/trempal/rec.txt").toStdString());
    EXPECT_EQ(readLevel(platform), 1) << "no folder yet: a fresh table";
    EXPECT_EQ(readName(platform), "");
    EXPECT_FALSE(QDir(home.path() + "/trempal").exists()) << "a read makes nothing";

    ASSERT_TRUE(writeItem(platform, kLevelFile, "12"));
    ASSERT_TRUE(writeItem(platform, kNameFile, "Жора"));
    EXPECT_EQ(bytes("rec.txt"), "12\r\n");
    EXPECT_EQ(bytes("reco.txt"), "Жора\r\n");
    EXPECT_EQ(readLevel(platform), 12);
    EXPECT_EQ(readName(platform), "Жора");
}

TEST_F(RecordFilesOnDisk, AWriteLeavesOnlyTheNewLine)
{
    ASSERT_TRUE(writeItem(platform, kNameFile, std::string(500, 'x')));
    ASSERT_TRUE(writeItem(platform, kNameFile, ""));
    EXPECT_EQ(bytes("reco.txt"), "\r\n");
    EXPECT_EQ(readName(platform), "");
    EXPECT_EQ(QDir(home.path() + "/trempal").entryList(QDir::Files), QStringList({"reco.txt"})) << "no leftovers";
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
