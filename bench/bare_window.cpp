// The floor the game's start is measured against: the bare window, shown until it is ended.
#include "bare_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    trempal::bench::makeBareWindow(window, new QWidget);
    window.show();
    return app.exec();
}
