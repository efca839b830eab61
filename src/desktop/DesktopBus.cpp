#include "DesktopBus.h"

#include <QAtomicInteger>
#include <QFile>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>

struct DesktopBus::State {
    mutable std::mutex Lock;
    mutable std::condition_variable Ended;
    std::optional<QDBusConnection> Connection;
    QString Name;
    bool Trying = false;
    bool Abandoned = false;
};

namespace {

bool IsSocket(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

QString UniqueConnectionName() {
    static QAtomicInteger<int> counter;
    return QStringLiteral("netcarry-desktop-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

QString SessionBusAddress(const QProcessEnvironment& environment) {
    const QString named = environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!named.isEmpty()) {
        return named;
    }
    // Without DBUS_SESSION_BUS_ADDRESS libdbus would fall back to launching a bus of its own
    // through X11; the user's bus socket is the only other place a session bus is looked for.
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString socket = runtime + QStringLiteral("/bus");
    if (runtime.startsWith(u'/') && IsSocket(socket)) {
        return QStringLiteral("unix:path=") + socket;
    }
    return {};
}

std::shared_ptr<DesktopBus> DesktopBus::ForSession(bool desktopShown) {
    return std::make_shared<DesktopBus>(
        desktopShown ? SessionBusAddress(QProcessEnvironment::systemEnvironment()) : QString());
}

DesktopBus::DesktopBus(const QString& address) : Shared(std::make_shared<State>()) {
    if (address.isEmpty()) {
        return;
    }
    Shared->Name = UniqueConnectionName();
    Shared->Trying = true;
    // Qt makes a connection synchronously (authentication and the bus's greeting), and a bus
    // that hangs would hold the caller for the bus's reply timeout: the thread waits instead. It
    // is let go, so that even a hung bus never holds the destructor; the state it shares says
    // whether anyone still wants the connection.
    std::thread([state = Shared, address] {
        QDBusConnection connection = QDBusConnection::connectToBus(address, state->Name);
        const std::lock_guard lock(state->Lock);
        if (connection.isConnected() && !state->Abandoned) {
            state->Connection = connection;
        } else {
            QDBusConnection::disconnectFromBus(state->Name);
        }
        state->Trying = false;
        state->Ended.notify_all();
    }).detach();
}

DesktopBus::~DesktopBus() {
    const std::lock_guard lock(Shared->Lock);
    Shared->Abandoned = true;
    if (Shared->Connection) {
        Shared->Connection.reset();
        QDBusConnection::disconnectFromBus(Shared->Name);
    }
}

std::optional<QDBusConnection> DesktopBus::Connection() const {
    const std::lock_guard lock(Shared->Lock);
    return Shared->Connection;
}

bool DesktopBus::MayConnect() const {
    const std::lock_guard lock(Shared->Lock);
    return Shared->Trying || Shared->Connection.has_value();
}

bool DesktopBus::WaitConnected(std::chrono::milliseconds limit) const {
    std::unique_lock lock(Shared->Lock);
    Shared->Ended.wait_for(lock, limit, [&] { return !Shared->Trying; });
    return Shared->Connection.has_value();
}
