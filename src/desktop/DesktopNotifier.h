#pragma once

#include "desktop/DesktopBus.h"

#include <QString>
#include <memory>

// Desktop notifications (org.freedesktop.Notifications) titled "Netcarry" with the program's icon,
// for a user who is looking at another window while a copy ends.
//
// The body is sent as the text it is: escaped for a server that reads markup in it, as it is for
// one that shows it literally. The server is asked once which of the two it is; the notifications
// until its answer go out when it comes, in order.
class DesktopNotifier final {
public:
    explicit DesktopNotifier(std::shared_ptr<const DesktopBus> bus);

    // Sends `text` (plain text) unless `windowActive`: whoever looks at the window has its message
    // box. Whether a notification went out or waits for the server's answer about markup; nothing
    // waits for the notification server.
    bool Notify(const QString& text, bool windowActive);

private:
    struct State;
    // Shared with the question to the server, which may be answered after the notifier is gone.
    std::shared_ptr<State> Shared;
};
