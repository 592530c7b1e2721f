// The Qt build's services: boxes over the window in front, the local time, and the record files' folder.
#include "window/qt/platform.h"

#include "window/qt/form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTime>

namespace trempal::qt {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/assets/icons/%1x%1/apps/" TREMPAL_APP_ID ".png").arg(size), QSize(size, size));
    return icon;
}

namespace {

// The icon, the buttons a window manager may show (close, maximise, minimise) and the gaps between them, each
// about as wide as the title bar is high.
constexpr int kTitleBarButtons = 5;

}  // namespace

void QtPlatform::messageBox(std::string_view message, std::string_view title, BoxStyle style)
{
    // Owned by the window in front, "Победа" for a failed write, so the box opens above it with the keyboard.
    QMessageBox box(style == BoxStyle::Warning ? QMessageBox::Warning : QMessageBox::Information, text(title),
                    text(message), QMessageBox::Ok, QApplication::activeWindow());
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

std::string QtPlatform::recordPath(std::string_view name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/trempal";
    return (folder + '/' + text(name)).toStdString();
}

std::optional<std::string> QtPlatform::readRecordFile(std::string_view name)
{
    QFile file(QString::fromStdString(recordPath(name)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

namespace {

std::string reason(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError: return "Нет доступа на запись к папке или к файлу.";
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError: return "Не удалось записать данные: возможно, диск заполнен.";
    case QFileDevice::RenameError: return "Не удалось заменить прежний файл новым.";
    default: return "Ошибка записи файла.";
    }
}

}  // namespace

std::optional<std::string> QtPlatform::replaceRecordFile(std::string_view name, std::string_view content)
{
    const QString path = QString::fromStdString(recordPath(name));
    if (!QDir().mkpath(QFileInfo(path).path()))
        return "Не удалось создать папку " + QFileInfo(path).path().toStdString() + ".";
    // Written beside the old file and renamed over it, so a crash or a full disk never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return reason(file);
    // A short item stays in Qt's buffer until commit() closes the file, and commit() misses a failure there and
    // renames the short file over the old one: so the buffer is flushed, and checked, first.
    if (file.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()) ||
        !file.flush()) {
        const std::string why = reason(file);  // before cancelWriting() puts its own words in its place
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return reason(file);
    return std::nullopt;
}

}  // namespace trempal::qt
