#pragma once

#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

// The address of the user's session bus as the environment names it: DBUS_SESSION_BUS_ADDRESS, else
// the socket $XDG_RUNTIME_DIR/bus where one exists; empty where there is none. Never an address
// that would launch a bus.
QString SessionBusAddress(const QProcessEnvironment& environment);

// A connection to a message bus that never makes its user wait. It is made on a thread of its
// own; until it stands, and for good where there is no bus to talk to, the bus reads as absent and
// the services over it send nothing. Shared by the services that talk over it.
class DesktopBus final {
public:
    // The session bus of the environment; none where `desktopShown` is false (the offscreen
    // platform, an unattended run) or no session bus is named.
    static std::shared_ptr<DesktopBus> ForSession(bool desktopShown);

    // The bus at `address`; an empty address is no bus, and nothing is tried.
    explicit DesktopBus(const QString& address);
    ~DesktopBus();
    DesktopBus(const DesktopBus&) = delete;
    DesktopBus& operator=(const DesktopBus&) = delete;

    // The connection once it stands; none while it is being made or where it could not be made.
    std::optional<QDBusConnection> Connection() const;
    // False once it is known that nothing will ever be sent (no address, or the bus refused).
    bool MayConnect() const;
    // Waits at most `limit` for the attempt to end; whether the connection stands. For tests.
    bool WaitConnected(std::chrono::milliseconds limit) const;

private:
    struct State;
    std::shared_ptr<State> Shared;
};
