// The winners' table through the real Qt windows and real files when the player is hostile: what the Qt front end
// adds, a name pasted into its box and a warning's width on the screen. The store's own hostile files and disks are
// tested with the store.
#include "support/boxes.h"
#include "support/qt_game.h"
#include "window/qt/platform.h"

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace trempal {
namespace {

using testing::BoxAnswerer;
using namespace std::string_literals;

QString utf8(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The real Qt platform's files under a home folder of the test's own.
struct Home {
    Home() { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    QTemporaryDir home;
};

class Table : public ::testing::Test, protected Home, protected testing::QtGame<testing::QtMachine> {
protected:
    QString folder() const { return home.path() + "/trempal"; }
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
        // A tab, the other controls and DEL become blanks, as line breaks do: a label draws none of them as typed.
        {"control characters", controls, utf8("a b   [31mred [0m   nul: :   \u2028     end"s)},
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

}  // namespace
}  // namespace trempal
