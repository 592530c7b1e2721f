// The floor a key press is measured against: the bare window with a square that the arrow keys move a cell sideways.
#include "bare_window.h"
#include "key_presses.h"

#include <QKeyEvent>

namespace {

// The smiley's size and the field's pitch, on a plain face.
class SquareWindow final : public QMainWindow {
public:
    SquareWindow()
    {
        auto* client = new QWidget;
        trempal::bench::makeBareWindow(*this, client);
        square_ = new QWidget(client);
        square_->setGeometry(84, 68, 26, 26);
        square_->setAutoFillBackground(true);
        square_->setPalette(QPalette(Qt::yellow));
    }

private:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)
            square_->move(square_->x() + (event->key() == Qt::Key_Right ? 33 : -33), square_->y());
    }

    QWidget* square_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SquareWindow window;
    window.show();
    return trempal::bench::walk(window, argc, argv);
}
