#include "DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString ObjectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// A server that is started by the bus for the question takes a moment; one that never answers
// only delays the notifications, which then go out as plain text.
constexpr int CapabilitiesTimeoutMs = 5000;

bool Send(const QDBusConnection& connection, const QString& text, bool markup) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, ObjectPath, Interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("netcarry")}};
    // Where the body is read as markup, a file name with "<" or "&" must come out as it is.
    call << QStringLiteral("Netcarry") << 0u << QStringLiteral("netcarry")
         << QStringLiteral("Netcarry") << (markup ? text.toHtmlEscaped() : text) << QStringList()
         << hints << -1;
    // Sent without a reply expected; a server that the bus must start first is started by the
    // bus while the program goes on.
    return connection.send(call);
}

} // namespace

struct DesktopNotifier::State {
    std::shared_ptr<const DesktopBus> Bus;
    std::optional<bool> ReadsMarkup; // the server's answer, once it came
    bool Asked = false;
    QStringList Waiting; // sent once the server has answered

    // No answer is taken as a server that shows the text as it is.
    void TakeAnswer(const QDBusPendingReply<QStringList>& reply) {
        ReadsMarkup = reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
        const QStringList waiting = std::exchange(Waiting, {});
        if (const std::optional<QDBusConnection> connection = Bus->Connection()) {
            for (const QString& text : waiting) {
                Send(*connection, text, *ReadsMarkup);
            }
        }
    }
};

DesktopNotifier::DesktopNotifier(std::shared_ptr<const DesktopBus> bus)
    : Shared(std::make_shared<State>()) {
    Shared->Bus = std::move(bus);
}

bool DesktopNotifier::Notify(const QString& text, bool windowActive) {
    if (windowActive) {
        return false;
    }
    const std::optional<QDBusConnection> connection = Shared->Bus->Connection();
    if (!connection) {
        return false;
    }
    if (Shared->ReadsMarkup) {
        return Send(*connection, text, *Shared->ReadsMarkup);
    }
    Shared->Waiting << text;
    if (std::exchange(Shared->Asked, true)) {
        return true;
    }
    const QDBusMessage question = QDBusMessage::createMethodCall(Service, ObjectPath, Interface,
                                                                 QStringLiteral("GetCapabilities"));
    auto* watcher =
        new QDBusPendingCallWatcher(connection->asyncCall(question, CapabilitiesTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state = Shared](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         state->TakeAnswer(*answered);
                     });
    return true;
}
