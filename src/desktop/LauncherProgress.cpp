/*
 * Turns progress fractions into Update signals on the connection that the shared DesktopBus hands
 * out. Show and Hide both go through Send and share the Shown flag, so Hide stays silent until a
 * Show has gone out.
 */
#include "LauncherProgress.h"

#include <QDBusMessage>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

LauncherProgress::LauncherProgress(std::shared_ptr<const DesktopBus> bus) : Bus(std::move(bus)) {}

LauncherProgress::~LauncherProgress() {
    Hide();
}

bool LauncherProgress::Show(double fraction) {
    // NaN is tested first because std::clamp would pass it through unchanged.
    const double progress = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    const bool sent =
        Send({{QStringLiteral("progress"), progress}, {QStringLiteral("progress-visible"), true}});
    // A failed send leaves an earlier true in place, since that progress still has to be hidden.
    Shown = Shown || sent;
    return sent;
}

bool LauncherProgress::Hide() {
    if (!Shown) {
        return false;
    }
    const bool sent = Send({{QStringLiteral("progress-visible"), false}});
    // A failed send keeps the flag set, so a later Hide, the destructor's included, tries again.
    Shown = !sent;
    return sent;
}

bool LauncherProgress::Send(const QVariantMap& properties) const {
    const std::optional<QDBusConnection> connection = Bus->Connection();
    if (!connection) {
        return false;
    }
    QDBusMessage update =
        QDBusMessage::createSignal(ObjectPath, Interface, QStringLiteral("Update"));
    update << ApplicationUri << properties;
    return connection->send(update);
}
