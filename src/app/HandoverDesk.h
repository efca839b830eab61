#pragma once

#include "app/SingleInstance.h"
#include "platform/qtcore/Handover.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class DesktopBus;
class HandoverBusService;
class HandoverListener;

// The owner's side: it listens wherever a later start looks (the bus name, the sockets) and
// answers each request at once on the listening threads, whatever the UI thread is doing. A
// window's requests wait here until the UI thread takes them (`wake`, called on a listening
// thread, asks it to); a run without a window takes nothing that needs one.
class HandoverDesk final {
public:
    HandoverDesk(const InstancePlaces& places, std::shared_ptr<const DesktopBus> bus,
                 bool unattended, std::function<void()> wake);
    ~HandoverDesk();
    HandoverDesk(const HandoverDesk&) = delete;
    HandoverDesk& operator=(const HandoverDesk&) = delete;

    // The requests taken since the last call, in their order.
    std::vector<Handover> TakeWaiting();
    // From now on every request is answered as coming too late: the owner is ending, and the
    // start that asked takes the lock once it is free. Returns the requests already answered
    // but not yet taken, which the end must not lose.
    std::vector<Handover> Close();
    // What is answered to `handover`; a window's requests are kept for it then.
    HandoverAnswer Answer(const Handover& handover);

private:
    const bool Unattended;
    const std::function<void()> Wake;
    std::mutex Lock;
    bool Closed = false;
    std::vector<Handover> Waiting;
    std::vector<std::uint64_t> Kept; // the ids of the requests kept, so none is kept twice
    // What the answer's way back to the start may take at most.
    static constexpr std::chrono::milliseconds AnswerWayBack{1000};
    static constexpr std::size_t KeptIds = 64; // far more than the tries of the starts under way
    std::vector<std::unique_ptr<HandoverListener>> Listeners;
    std::unique_ptr<HandoverBusService> Bus;
};
