// The floor the game is measured against: a bare Qt window with the game's menu bar and client size, and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* client = new QWidget;
    client->setFixedSize(402, 382);
    window.setCentralWidget(client);

    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Меню"));
    menu->addAction(QStringLiteral("Новая игра                "))->setShortcut(QKeySequence(Qt::Key_F2));
    QMenu* table = menu->addMenu(QStringLiteral("Таблица победителя"));
    table->addAction(QStringLiteral("Посмотреть таблицу"));
    table->addAction(QStringLiteral("Создать новую"));
    menu->addAction(QStringLiteral("Выход"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("Справка"));
    help->addAction(QStringLiteral("Помощь           "))->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(QStringLiteral("О программе..."));

    window.setFixedSize(402, 382 + window.menuBar()->sizeHint().height());
    window.show();
    return app.exec();
}
