// Answers the modal boxes of the Qt windows the way a player would, and remembers what they said.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace trempal::testing {

struct SeenBox {
    std::string text, title;
    QMessageBox::Icon icon;
    friend bool operator==(const SeenBox&, const SeenBox&) = default;
    friend std::ostream& operator<<(std::ostream& os, const SeenBox& b)
    {
        return os << '"' << b.text << "\" titled \"" << b.title << "\" icon " << b.icon;
    }
};

class BoxAnswerer {
public:
    // Each box stays open for `openFor` ms of its own event loop before OK is pressed.
    explicit BoxAnswerer(int openFor = 0)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, openFor] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            {
                box->setProperty("answered", true);
                seen.push_back({box->text().toStdString(), box->windowTitle().toStdString(), box->icon()});
                if (whileOpen)
                    whileOpen(seen.back());
                QTimer::singleShot(openFor, box, [box] { box->button(QMessageBox::Ok)->click(); });
            }
        });
        timer_.start();
    }

    std::vector<SeenBox> seen;
    std::function<void(const SeenBox&)> whileOpen;

private:
    QTimer timer_;
};

}  // namespace trempal::testing
