#pragma once

#include "LauncherRecorder.h"
#include "NotificationServer.h"
#include "PrivateBus.h"
#include "desktop/DesktopBus.h"

#include <memory>

// A private session bus with a notification server and a dock listening on it, and the program's
// own connection to it.
struct DesktopOnPrivateBus {
    PrivateBus Daemon;
    NotificationServer Server{Daemon.Connect(QStringLiteral("server"))};
    LauncherRecorder Dock{Daemon.Connect(QStringLiteral("dock"))};
    std::shared_ptr<DesktopBus> Bus = std::make_shared<DesktopBus>(Daemon.Address);

    // Whether the server, the dock and the program's connection all stand.
    bool Ready() {
        using namespace std::chrono_literals;
        return Server.Register() && Dock.Listening && Bus->WaitConnected(5s);
    }
};
