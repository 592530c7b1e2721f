// The Qt build's services: boxes over the window in front, the local time, the program's icon and Qt's language.
#include "window/qt/platform.h"

#include "window/qt/form.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QTime>
#include <QTranslator>

namespace trempal::qt {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/assets/icons/%1x%1/apps/" TREMPAL_APP_ID ".png").arg(size), QSize(size, size));
    return icon;
}

void translateQtIntoRussian()
{
    // Owned by the application, so it lives as long as Qt asks it for words.
    auto* qtbase = new QTranslator(QCoreApplication::instance());
    if (qtbase->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtbase);
    else
        delete qtbase;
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

}  // namespace trempal::qt
