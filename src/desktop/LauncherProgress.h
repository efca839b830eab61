#pragma once

#include "desktop/DesktopBus.h"

#include <QString>
#include <memory>

// The progress that docks and task managers draw over the program's launcher
// (com.canonical.Unity.LauncherEntry, read by KDE's task manager and GNOME's docks).
class LauncherProgress final {
public:
    static inline const QString ObjectPath =
        QStringLiteral("/com/canonical/unity/launcherentry/netcarry");
    static inline const QString Interface = QStringLiteral("com.canonical.Unity.LauncherEntry");
    static inline const QString ApplicationUri = QStringLiteral("application://netcarry.desktop");

    explicit LauncherProgress(std::shared_ptr<const DesktopBus> bus);
    // Takes a shown progress away, so that a closed window leaves none behind.
    ~LauncherProgress();
    LauncherProgress(const LauncherProgress&) = delete;
    LauncherProgress& operator=(const LauncherProgress&) = delete;

    // Shows `fraction` (0 to 1; outside that, and NaN, held to it) as the progress: one update per
    // call. Whether the update went out.
    bool Show(double fraction);
    // Takes the progress away; sends only where a progress is shown.
    bool Hide();

private:
    bool Send(const QVariantMap& properties) const;

    std::shared_ptr<const DesktopBus> Bus;
    bool Shown = false;
};
