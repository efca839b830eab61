#pragma once

#include "desktop/DesktopBus.h"

#include <QString>
#include <memory>

// Desktop notifications (org.freedesktop.Notifications) titled "Netcarry" with the program's icon,
// for a user who is looking at another window while a copy ends.
class DesktopNotifier final {
public:
    explicit DesktopNotifier(std::shared_ptr<const DesktopBus> bus);

    // Sends `text` (plain text) unless `windowActive`: whoever looks at the window has its message
    // box. Whether a notification went out; nothing waits for the notification server's answer.
    bool Notify(const QString& text, bool windowActive) const;

private:
    std::shared_ptr<const DesktopBus> Bus;
};
