#pragma once

#include "app/SingleInstance.h"
#include "platform/qtcore/Handover.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DesktopBus;
class HandoverBusService;
class HandoverListener;

// The owner's side: it listens wherever a later start looks (the bus name, the sockets) and
// answers each request at once on the listening threads, whatever the UI thread is doing. A
// window takes what it is handed (`deliver`, called on a listening thread, passes it on to the
// UI thread); a run without a window takes nothing that needs one.
class HandoverDesk final {
public:
    HandoverDesk(const InstancePlaces& places, std::shared_ptr<const DesktopBus> bus,
                 bool unattended, std::function<void(const Handover&)> deliver);
    ~HandoverDesk();
    HandoverDesk(const HandoverDesk&) = delete;
    HandoverDesk& operator=(const HandoverDesk&) = delete;

    // From now on every request is answered as coming too late: the owner is ending, and the
    // start that asked takes the lock once it is free.
    void Close() { Closed = true; }
    // What is answered to `handover`; a window's requests are delivered then.
    HandoverAnswer Answer(const Handover& handover);

private:
    const bool Unattended;
    const std::function<void(const Handover&)> Deliver;
    std::atomic<bool> Closed{false};
    std::vector<std::unique_ptr<HandoverListener>> Listeners;
    std::unique_ptr<HandoverBusService> Bus;
};
