#include "app/HandoverDesk.h"

#include "desktop/HandoverBus.h"
#include "platform/qtcore/HandoverSocket.h"

#include <utility>

HandoverDesk::HandoverDesk(const InstancePlaces& places, std::shared_ptr<const DesktopBus> bus,
                           bool unattended, std::function<void()> wake)
    : Unattended(unattended), Wake(std::move(wake)) {
    const auto answer = [this](const Handover& handover) { return Answer(handover); };
    for (const std::string& socket : places.Sockets) {
        Listeners.push_back(std::make_unique<HandoverListener>(socket, answer));
    }
    Bus = std::make_unique<HandoverBusService>(std::move(bus), places.BusName, answer);
}

HandoverDesk::~HandoverDesk() {
    Close();
    Bus.reset();
    Listeners.clear();
}

std::vector<Handover> HandoverDesk::TakeWaiting() {
    const std::lock_guard lock(Lock);
    return std::exchange(Waiting, {});
}

std::vector<Handover> HandoverDesk::Close() {
    const std::lock_guard lock(Lock);
    Closed = true;
    return std::exchange(Waiting, {});
}

HandoverAnswer HandoverDesk::Answer(const Handover& handover) {
    if (Unattended) {
        return handover.What == Handover::Kind::Continue ? HandoverAnswer::Unattended
                                                         : HandoverAnswer::NeedsWindow;
    }
    {
        // Kept under the same lock that closes the desk, so that a request is either kept for
        // the window or refused, and never answered and then lost at the end.
        const std::lock_guard lock(Lock);
        if (Closed) {
            return HandoverAnswer::Closing;
        }
        Waiting.push_back(handover);
    }
    Wake();
    return HandoverAnswer::Taken;
}
