#pragma once

#include "desktop/LauncherProgress.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <optional>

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

// The progress an update shows; none where it leaves the progress out.
inline std::optional<double> Progress(const LauncherRecorder::Update& update) {
    const QVariant value = update.Properties.value(QStringLiteral("progress"));
    return value.isValid() ? std::optional(value.toDouble()) : std::nullopt;
}

inline bool Visible(const LauncherRecorder::Update& update) {
    return update.Properties.value(QStringLiteral("progress-visible")).toBool();
}
