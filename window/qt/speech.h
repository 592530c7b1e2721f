// What the game says on Linux: while the desktop's screen reader is on, each phrase goes to speech-dispatcher,
// the speech server that the screen reader itself speaks through.
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <string_view>

namespace trempal::qt {

class Speech final : public QObject {
    Q_OBJECT
public:
    // Asks the AT-SPI bus whether a screen reader is on, and listens for it being switched; until it answers yes,
    // nothing is said and nothing is connected.
    Speech();
    ~Speech() override;

    // Hands a phrase to the speaker and returns at once, whatever the speech server does.
    void say(std::string_view text);
    void setScreenReader(bool on);
    bool screenReader() const { return on_; }

private slots:
    void statusChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    struct Speaker;
    std::shared_ptr<Speaker> speaker_;  // made when the screen reader first comes on
    bool on_ = false;
};

}  // namespace trempal::qt
