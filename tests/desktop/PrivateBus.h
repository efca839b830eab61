#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <csignal>
#include <stdexcept>

// A session bus of the test's own: a dbus-daemon started for it, which the cleanup continues
// where the test stopped it and then ends, by its process id.
class PrivateBus final {
public:
    PrivateBus() {
        Daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address")});
        if (!Daemon.waitForStarted(5000) || !Daemon.waitForReadyRead(5000)) {
            throw std::runtime_error("dbus-daemon did not start");
        }
        Address = QString::fromUtf8(Daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : Connections) {
            QDBusConnection::disconnectFromBus(name);
        }
        Continue();
        Daemon.terminate();
        if (!Daemon.waitForFinished(5000)) {
            Daemon.kill();
            Daemon.waitForFinished(5000);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // A connection of the test itself (the notification server's, the signal recorder's).
    QDBusConnection Connect(const QString& name) {
        Connections << name;
        return QDBusConnection::connectToBus(Address, name);
    }
    // A daemon that hangs: connections to it are accepted and never answered.
    void Stop() {
        ::kill(static_cast<pid_t>(Daemon.processId()), SIGSTOP);
        Stopped = true;
    }
    void Continue() {
        if (Stopped) {
            ::kill(static_cast<pid_t>(Daemon.processId()), SIGCONT);
            Stopped = false;
        }
    }

    QString Address;

private:
    QProcess Daemon;
    QStringList Connections;
    bool Stopped = false;
};
