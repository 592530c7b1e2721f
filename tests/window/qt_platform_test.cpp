// The Qt platform's record files on a real disk: where they live, whole replacement, and what a missing one reads as.
#include "records/record_store.h"
#include "window/qt/main_window.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace trempal {
namespace {

// Runs the platform's real record store against a temporary home folder, made anew for each test,
// and compares both the values read back and the raw bytes on the disk.
class RecordFilesOnDisk : public ::testing::Test {
protected:
    // Runs after both members are built, so the store must not settle its folder while the
    // platform is being constructed.
    RecordFilesOnDisk() { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    QByteArray bytes(const char* name) const
    {
        QFile f(home.path() + "/trempal/" + name);
        // A missing file reads differently from an empty one, and the line ends arrive
        // untranslated.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir home;
    qt::QtPlatform platform;
};

TEST_F(RecordFilesOnDisk, LiveInTheUsersDataFolderWhichTheFirstWriteMakes)
{
    RecordStore& store = platform.recordStore();
    EXPECT_EQ(store.path("rec.txt"), (home.path() + "/trempal/rec.txt").toStdString());
    EXPECT_EQ(store.readLevel(), 1) << "no folder yet: a fresh table";
    EXPECT_EQ(store.readPair().name, "");
    EXPECT_FALSE(QDir(home.path() + "/trempal").exists()) << "a read makes nothing";

    ASSERT_EQ(store.store("12", "Жора"), std::nullopt);
    EXPECT_EQ(bytes("rec.txt"), "12\r\n");
    EXPECT_EQ(bytes("reco.txt"), "Жора\r\n");
    EXPECT_EQ(store.readLevel(), 12);
    EXPECT_EQ(store.readPair().name, "Жора");
}

TEST_F(RecordFilesOnDisk, AWriteLeavesOnlyTheNewLine)
{
    RecordStore& store = platform.recordStore();
    // The long name comes first, so that any remainder of it would show after the short write.
    ASSERT_EQ(store.store("32767", std::string(500, 'x')), std::nullopt);
    ASSERT_EQ(store.store("1", ""), std::nullopt);
    EXPECT_EQ(bytes("rec.txt"), "1\r\n");
    EXPECT_EQ(bytes("reco.txt"), "\r\n");
    EXPECT_EQ(store.readPair().name, "");
    EXPECT_EQ(QDir(home.path() + "/trempal").entryList(QDir::Files), QStringList({"rec.txt", "reco.txt"}))
        << "no leftovers";
}

}  // namespace
}  // namespace trempal
