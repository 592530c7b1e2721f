// The winners' table through the real Qt windows and real files when the player, the disk or the folder is hostile.
#include "support/boxes.h"
#include "support/qt_game.h"
#include "window/qt/platform.h"

#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trempal {
namespace {

using testing::BoxAnswerer;
using namespace std::string_literals;

QString utf8(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// Every file and folder under `root`, by its path below it: a file by its bytes, a folder by a mark; but for the
// table's lock file, which a store makes when it first needs it and which stays for good.
QMap<QString, QByteArray> tree(const QString& root)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == "trempal.lock")
            continue;
        QFile file(path);
        found.insert(path.mid(root.size()),
                     it.fileInfo().isDir() ? QByteArray("(folder)") : (file.open(QIODevice::ReadOnly) ? file.readAll() : "?"));
    }
    return found;
}

// The real Qt platform's files under a home folder of the test's own.
struct Home {
    Home() { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    QTemporaryDir home;
};

class Table : public ::testing::Test, protected Home, protected testing::QtGame<qt::QtPlatform> {
protected:
    QString folder() const { return home.path() + "/trempal"; }
    // Writes `bytes` as the file at `path` below the record folder, making the folders it lies in.
    void put(const QString& path, const QByteArray& bytes)
    {
        QFile file(folder() + '/' + path);
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray bytes(const QString& name) const
    {
        QFile file(folder() + '/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // A record of `level` handed to the entry window, with `name` pasted into its box over whatever stood there.
    qt::Form* recordEntry() { return screen.form(WindowId::RecordEntry); }
    qt::Form* offer(int level, const QString& name)
    {
        session.records().offerRecord(static_cast<std::int16_t>(level));
        session.present();
        auto* entry = recordEntry();
        if (!entry)
            return nullptr;
        auto* box = static_cast<QLineEdit*>(entry->widget(RecordEntryControl::Text1));
        QApplication::clipboard()->setText(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return entry;
    }
    void pressOk() { QTest::mouseClick(recordEntry()->widget(RecordEntryControl::Command1), Qt::LeftButton); }

    struct Shown {
        QString name, level;
    };
    Shown winnerView()
    {
        menu("pobed");
        auto* view = screen.form(WindowId::WinnerView);
        if (!view)
            return {"(no view)", "(no view)"};
        auto* name = static_cast<QLabel*>(view->widget(WinnerViewControl::Label1));
        EXPECT_EQ(name->textFormat(), Qt::PlainText) << "a name is never markup";
        return {name->text(), static_cast<QLabel*>(view->widget(WinnerViewControl::Label2))->text()};
    }

    BoxAnswerer boxes;
};

struct NameCase {
    const char* what;
    QString pasted;
    QString becomes;  // what the box, the file and the view hold, when not exactly what was pasted
};

TEST_F(Table, NamesAreStoredAndShownExactlyAsPasted)
{
    QString longName;
    while (longName.size() < 100000)
        longName += "Ёжик в тумане, ";
    longName.truncate(100000);
    const QString controls = utf8("a\tb\x01 \x1b[31mred\x1b[0m \x7f nul:\0: \u0085 \u2028 \v \f end"s);
    const NameCase cases[] = {
        {"a 100,000-character name", longName, {}},
        {"control characters", controls, {}},
        {"markup", "<b>Жирный</b> <img src=\"x.png\"> &amp; <a href='#'>ссылка</a>", {}},
        {"right-to-left text", "שלום עולם مرحبا \u202Eabc\u202C", {}},
        {"emoji", "😀 👍🏽 👨‍👩‍👧 🇷🇺", {}},
        // The box is one line: a line break becomes a blank, and the file stays one line.
        {"a line break inside", "Вася\nПетя", "Вася Петя"},
        {"a line copied with its line end", "Вася\r\n", "Вася"},
        {"a carriage return alone", "Вася\rПетя", "Вася Петя"},
        {"lines copied with their line ends", "Вася\r\nПетя\r\n\r\n", "Вася Петя"},
    };
    int level = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString& stored = c.becomes.isNull() ? c.pasted : c.becomes;
        ASSERT_NE(offer(++level, c.pasted), nullptr);
        EXPECT_EQ(session.records().tabl.window->Text1.text, stored.toStdString());
        pressOk();
        EXPECT_TRUE(boxes.seen.empty()) << "no warning";
        EXPECT_FALSE(recordEntry()->isVisible());
        EXPECT_EQ(bytes("rec.txt"), QByteArray::number(level) + "\r\n");
        EXPECT_EQ(bytes("reco.txt"), stored.toUtf8() + "\r\n") << "one line, the name unchanged";
        const Shown shown = winnerView();
        EXPECT_EQ(shown.name, stored);
        EXPECT_EQ(shown.level, QString::number(level));
    }
}

TEST_F(Table, AWarningFitsOnTheScreenWhateverThePathsLength)
{
    QString deep = home.path();
    while (deep.size() < 4000)
        deep += "/" + QString(200, 'd');
    qputenv("XDG_DATA_HOME", deep.toUtf8());
    ASSERT_NE(offer(4, "Аня"), nullptr);
    pressOk();
    ASSERT_TRUE(boxes.seen.empty()) << "stored in a folder of " << deep.size() << " bytes";
    ASSERT_TRUE(QFile::setPermissions(deep + "/trempal/rec.txt", QFileDevice::ReadOwner));
    int width = 0;
    boxes.whileOpen = [&](const testing::SeenBox&) { width = QApplication::activeModalWidget()->frameGeometry().width(); };
    ASSERT_NE(offer(9, "Борис"), nullptr);
    pressOk();
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_NE(boxes.seen[0].text.find("только для чтения"), std::string::npos) << boxes.seen[0].text;
    EXPECT_GT(width, 0);
    EXPECT_LE(width, window().screen()->availableGeometry().width()) << boxes.seen[0].text;
    EXPECT_TRUE(recordEntry()->isVisible());
}

QByteArray randomMegabyteWithNoNumberFirst()
{
    std::mt19937 random(20240611);
    QByteArray bytes(1 << 20, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    bytes[0] = '\xFF';
    return bytes;
}

struct FilesCase {
    const char* what;
    QByteArray level, name;
    int readLevel;
    QString readName;
};

TEST_F(Table, OddFilesReadAsWhatTheyHoldOrAsTheFreshTableAndStayAsTheyWere)
{
    const FilesCase cases[] = {
        {"a megabyte of random bytes", randomMegabyteWithNoNumberFirst(), "Аня\r\n", 1, "Аня"},
        {"99999, beyond 16 bits", "99999\r\n", "Аня\r\n", 1, "Аня"},
        {"-32768, the lowest 16-bit level", "-32768\r\n", "Аня\r\n", -32768, "Аня"},
        {"\" 12 \" behind a UTF-8 byte-order mark", "\xEF\xBB\xBF 12 \r\n", "\xEF\xBB\xBF" "Аня\r\n", 12, "Аня"},
        {"CR alone as the line end", "12\r", "Вася\rПетя\r", 12, "Вася"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("rec.txt", c.level);
        put("reco.txt", c.name);
        const Shown shown = winnerView();
        EXPECT_EQ(shown.level, QString::number(c.readLevel));
        EXPECT_EQ(shown.name, c.readName);
        session.game().state.lives = 0;
        QTest::keyClick(&window(), Qt::Key_A);  // a step with no life left: the game over reads the level file
        EXPECT_EQ(session.game().state.bestLevel, c.readLevel);
        EXPECT_TRUE(bytes("rec.txt") == c.level) << "a read changes nothing";
        EXPECT_TRUE(bytes("reco.txt") == c.name);
    }
}

class Obstacles : public Table {
public:
    void folderAsFile()
    {
        QFile file(folder());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a file where the folder should be\r\n");
    }
    void levelFileAsFolder()
    {
        put("rec.txt/inside.txt", "7\r\n");
        put("reco.txt", "Аня\r\n");
    }
    void nameFileAsFolder()
    {
        put("rec.txt", "7\r\n");
        put("reco.txt/inside.txt", "Аня\r\n");
    }
};

struct Obstacle {
    const char* what;
    std::function<void(Obstacles&)> lay;
    int readLevel;
    QString readName;
    QString refused;  // what stands in the way, below the home folder; the rest is not touched either
};

TEST_F(Obstacles, WhatIsInTheWayReadsAsNothingStoredLosesNothingAndRefusesAStoreWithAWarning)
{
    const Obstacle cases[] = {
        {"the record folder is a file", &Obstacles::folderAsFile, 1, "", "/trempal"},
        {"the level file is a folder", &Obstacles::levelFileAsFolder, 1, "Аня", "/trempal/rec.txt"},
        {"the name file is a folder", &Obstacles::nameFileAsFolder, 7, "", "/trempal/reco.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        c.lay(*this);
        const Shown shown = winnerView();
        EXPECT_EQ(shown.level, QString::number(c.readLevel));
        EXPECT_EQ(shown.name, c.readName);

        const auto expected = tree(home.path());
        boxes.seen.clear();
        ASSERT_NE(offer(9, "Борис"), nullptr);
        pressOk();
        ASSERT_EQ(boxes.seen.size(), 1u) << "one warning";
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.seen[0].title, "Таблица победителя");
        EXPECT_NE(boxes.seen[0].text.find((home.path() + c.refused).toStdString() + "\n"), std::string::npos)
            << boxes.seen[0].text;
        EXPECT_TRUE(recordEntry()->isVisible()) << "the window stays up to try again";
        EXPECT_EQ(tree(home.path()), expected) << "nothing in the way is lost, and neither file of the pair changes";
    }
}

// A disk with no room left: no file of this process may grow at all while it lasts.
class FullDisk {
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        ignored_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending the process
        rlimit none = before_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, ignored_);
    }

private:
    rlimit before_{};
    void (*ignored_)(int) = nullptr;
};

// A folder the game may read but not write. Its mode says so; root, whom modes do not stop, touches files as
// nobody on this thread while it lasts.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const QString& home, const QString& folder) : home_(home), folder_(folder)
    {
        chmod(QFile::encodeName(home_), 0755);
        chmod(QFile::encodeName(folder_), 0555);
        if (root_)
            setfsuid(kNobody);
    }
    ~ReadOnlyFolder()
    {
        if (root_)
            setfsuid(0);
        chmod(QFile::encodeName(folder_), 0755);
        chmod(QFile::encodeName(home_), 0700);
    }
    // Why the folder is not what it should be here; empty when it can be seen but nothing can be made in it.
    std::string unavailable() const
    {
        struct stat info {};
        if (stat(QFile::encodeName(folder_), &info) != 0)
            return "the folder cannot even be seen by the user the test writes as";
        const QByteArray probe = QFile::encodeName(folder_ + "/probe");
        const int fd = open(probe, O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0)
            return {};
        close(fd);
        unlink(probe);
        return root_ ? "running as root, and dropping file access to nobody did not stop a write"
                     : "a folder of mode 0555 still took a new file";
    }

private:
    static constexpr uid_t kNobody = 65534;
    const bool root_ = geteuid() == 0;
    QString home_, folder_;
};

class WriteFailure : public Table {
protected:
    void SetUp() override
    {
        ASSERT_NE(offer(4, "Аня"), nullptr);
        pressOk();
        ASSERT_EQ(bytes("rec.txt"), "4\r\n");
        ASSERT_EQ(bytes("reco.txt"), "Аня\r\n");
        ASSERT_NE(offer(9, "Борис"), nullptr);
    }
    void expectRefusedWithTheOldRecordKept(const char* reason)
    {
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.seen[0].title, "Таблица победителя");
        const std::string& text = boxes.seen[0].text;
        EXPECT_NE(text.find(folder().toStdString() + "/"), std::string::npos) << "a file of the table's folder: " << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_EQ(bytes("rec.txt"), "4\r\n");
        EXPECT_EQ(bytes("reco.txt"), "Аня\r\n");
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"rec.txt", "reco.txt", "trempal.lock"}))
            << "no half-written file left beside them";
        EXPECT_TRUE(recordEntry()->isVisible());
        EXPECT_EQ(session.records().tabl.window->Text1.text, "Борис") << "the name stays for another try";
    }
    void expectASecondTryStores()
    {
        pressOk();
        EXPECT_EQ(bytes("rec.txt"), "9\r\n");
        EXPECT_EQ(bytes("reco.txt"), "Борис\r\n");
        EXPECT_FALSE(recordEntry()->isVisible());
    }
};

TEST_F(WriteFailure, AFullDiskKeepsTheOldRecordAndSaysSo)
{
    {
        FullDisk full;
        pressOk();
    }
    expectRefusedWithTheOldRecordKept("диск заполнен");
    expectASecondTryStores();
}

TEST_F(WriteFailure, AReadOnlyFolderKeepsTheOldRecordAndSaysSo)
{
    {
        ReadOnlyFolder readOnly(home.path(), folder());
        if (const std::string why = readOnly.unavailable(); !why.empty())
            GTEST_SKIP() << "no read-only folder can be made here: " << why;
        pressOk();
    }
    expectRefusedWithTheOldRecordKept("Нет доступа");
    expectASecondTryStores();
}

}  // namespace
}  // namespace trempal
