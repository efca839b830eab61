#include "DesktopNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

DesktopNotifier::DesktopNotifier(std::shared_ptr<const DesktopBus> bus) : Bus(std::move(bus)) {}

bool DesktopNotifier::Notify(const QString& text, bool windowActive) const {
    if (windowActive) {
        return false;
    }
    const std::optional<QDBusConnection> connection = Bus->Connection();
    if (!connection) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("netcarry")}};
    // Servers read the body as markup: a file name with "<" or "&" must come out as it is.
    call << QStringLiteral("Netcarry") << 0u << QStringLiteral("netcarry")
         << QStringLiteral("Netcarry") << text.toHtmlEscaped() << QStringList() << hints << -1;
    // Sent without a reply expected; a server that the bus must start first is started by the
    // bus while the program goes on.
    return connection->send(call);
}
