#pragma once

#include "desktop/LauncherProgress.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QList>
#include <QObject>
#include <QVariantMap>

// Records the launcher updates on the bus as a dock would see them.
class LauncherRecorder final : public QObject {
    Q_OBJECT

public:
    struct Update {
        QString Uri;
        QVariantMap Properties;
    };

    explicit LauncherRecorder(QDBusConnection connection) {
        Listening =
            connection.connect(QString(), LauncherProgress::ObjectPath, LauncherProgress::Interface,
                               QStringLiteral("Update"), this, SLOT(Record(QString, QVariantMap)));
        // A round trip through the bus, so that the daemon has the match before anyone sends.
        connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }

    bool Listening = false;
    QList<Update> Updates;

public slots:
    void Record(const QString& uri, const QVariantMap& properties) {
        Updates.append({uri, properties});
    }
};
