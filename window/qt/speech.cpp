// The screen reader's switch read over D-Bus, and a speaker thread that holds only the latest phrase, so a slow,
// missing or dead speech server never holds up a step.
#include "window/qt/speech.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <libspeechd.h>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace trempal::qt {
namespace {

const QString kBus = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kScreenReader = QStringLiteral("ScreenReaderEnabled");

// A server that cannot be reached is tried again no sooner than this, so a broken one is not started anew at
// every step.
constexpr auto kRetry = std::chrono::seconds(5);

// The speech library, opened by name when a screen reader is first on, on the speaker's thread: a
// start without a screen reader loads and links nothing of it (linked, it was a sixth of what a start costs over
// the bare window's), and a missing library is a silent game.
struct SpeechLibrary {
    decltype(&spd_open2) open = nullptr;
    decltype(&spd_set_language) language = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_close) close = nullptr;

    static const SpeechLibrary* load()
    {
        void* library = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static SpeechLibrary calls;
        calls.open = reinterpret_cast<decltype(&spd_open2)>(dlsym(library, "spd_open2"));
        calls.language = reinterpret_cast<decltype(&spd_set_language)>(dlsym(library, "spd_set_language"));
        calls.say = reinterpret_cast<decltype(&spd_say)>(dlsym(library, "spd_say"));
        calls.cancel = reinterpret_cast<decltype(&spd_cancel)>(dlsym(library, "spd_cancel"));
        calls.close = reinterpret_cast<decltype(&spd_close)>(dlsym(library, "spd_close"));
        return calls.open && calls.language && calls.say && calls.cancel && calls.close ? &calls : nullptr;
    }
};

SPDConnection* connectToServer(const SpeechLibrary& spd)
{
    char* error = nullptr;
    SPDConnection* c = spd.open("trempal", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    std::free(error);
    if (c)
        spd.language(c, "ru");
    return c;
}

}  // namespace

struct Speech::Speaker {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<std::string> latest;
    bool stop = false;

    void run()
    {
        // A server gone away mid-phrase breaks the socket; that must not end the game with SIGPIPE.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        const SpeechLibrary* spd = SpeechLibrary::load();
        if (!spd)
            return;  // phrases then go unsaid, as with no server
        SPDConnection* server = nullptr;
        auto nextTry = std::chrono::steady_clock::now();
        for (;;) {
            std::string text;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stop || latest; });
                if (stop)
                    break;
                text = std::move(*latest);
                latest.reset();
            }
            if (!server && std::chrono::steady_clock::now() >= nextTry) {
                server = connectToServer(*spd);
                if (!server)
                    nextTry = std::chrono::steady_clock::now() + kRetry;
            }
            // The screen reader speaks at message priority, which cuts or drops anything lower: at the same priority
            // neither cuts the other, they take turns. What this connection still says or has waiting is stale,
            // and its own cancel ends that alone, never the reader's speech.
            if (server && (spd->cancel(server) < 0 || spd->say(server, SPD_MESSAGE, text.c_str()) < 0)) {
                spd->close(server);
                server = nullptr;
            }
        }
        if (server)
            spd->close(server);
    }
};

Speech::Speech()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(kBus, kBusPath, kProperties, QStringLiteral("Get"));
    get << kStatus << kScreenReader;
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isValid())
            setScreenReader(reply.value().variant().toBool());
        call->deleteLater();
    });
    bus.connect(kBus, kBusPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(statusChanged(QString, QVariantMap, QStringList)));
}

Speech::~Speech()
{
    if (!speaker_)
        return;
    {
        std::lock_guard lock(speaker_->mutex);
        speaker_->stop = true;
    }
    speaker_->wake.notify_one();
}

void Speech::statusChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface == kStatus && changed.contains(kScreenReader))
        setScreenReader(changed.value(kScreenReader).toBool());
}

void Speech::setScreenReader(bool on)
{
    on_ = on;
    if (!on_ || speaker_)
        return;
    speaker_ = std::make_shared<Speaker>();
    // Left to run out on its own: a server that hangs must not hold up the end of the program either.
    std::thread([speaker = speaker_] { speaker->run(); }).detach();
}

void Speech::say(std::string_view text)
{
    if (!on_)
        return;
    // Qt 6.8 and later raise a QAccessibleAnnouncementEvent that the screen reader speaks in its own voice and
    // order; on such a Qt that event replaces this path. Debian 12 has Qt 6.4.
    {
        std::lock_guard lock(speaker_->mutex);
        speaker_->latest.emplace(text);
    }
    speaker_->wake.notify_one();
}

}  // namespace trempal::qt
