// The floor's window: a QMainWindow with the game's menu bar and client size, and nothing else of the game.
#pragma once

#include <QMainWindow>
#include <QMenuBar>

namespace trempal::bench {

// Makes `client` the window's client area, as large as the game's, under the game's menu.
inline void makeBareWindow(QMainWindow& window, QWidget* client)
{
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
}

}  // namespace trempal::bench
