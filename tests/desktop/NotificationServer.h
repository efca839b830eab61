#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification server of the test's own on a private bus: it records what it is sent, and
// answers that it reads markup in the body unless the test says otherwise.
class NotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString AppName;
        uint ReplacesId;
        QString Icon, Summary, Body;
        QStringList Actions;
        QVariantMap Hints;
        int Timeout;
    };

    explicit NotificationServer(QDBusConnection connection) : Connection(connection) {}

    bool Register() {
        return Connection.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
               Connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                         QDBusConnection::ExportAllSlots);
    }

    QList<Call> Calls;
    // What GetCapabilities answers, and how often it was asked.
    QStringList Capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
    int CapabilityQuestions = 0;

public slots:
    QStringList GetCapabilities() {
        ++CapabilityQuestions;
        return Capabilities;
    }
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        Calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return static_cast<uint>(Calls.size());
    }

private:
    QDBusConnection Connection;
};
