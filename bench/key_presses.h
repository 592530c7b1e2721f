// Key presses with the repaints they cause, walked right and left for callgrind to count (bench/count counts only
// what runs inside countedPress).
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace trempal::bench {

// A press and release as QTest delivers them, the shortcut check first, then the posted update request, which
// paints what the keys dirtied and sends it to the X server.
inline void pressAndRepaint(QWidget& window, Qt::Key key)
{
    QTest::keyClick(&window, key);
    QCoreApplication::sendPostedEvents();
}

[[gnu::noinline]] inline void countedPress(QWidget& window, Qt::Key key) { pressAndRepaint(window, key); }

// Right and left in turn, the number of presses given as the program's argument. One step each way goes uncounted
// first, so that what happens once (a symbol bound, a cache filled) is not put down to every press.
inline int walk(QWidget& window, int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PRESSES\n", argv[0]);
        return 2;
    }
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "%s: the window was never exposed\n", argv[0]);
        return 1;
    }
    pressAndRepaint(window, Qt::Key_Right);
    pressAndRepaint(window, Qt::Key_Left);
    for (int i = 0; i < std::atoi(argv[1]); ++i)
        countedPress(window, i % 2 ? Qt::Key_Left : Qt::Key_Right);
    return 0;
}

}  // namespace trempal::bench
