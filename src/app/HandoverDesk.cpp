#include "app/HandoverDesk.h"

#include "desktop/HandoverBus.h"
#include "platform/qtcore/HandoverSocket.h"

#include <algorithm>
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
        if (handover.Id != 0 && std::find(Kept.begin(), Kept.end(), handover.Id) != Kept.end()) {
            return HandoverAnswer::Taken; // an earlier try of the same start got here first
        }
        // An owner that was stopped answers what waited for it: a start that has given up has
        // told its user that nothing was handed over.
        if (!AnswerStillAwaited(handover, AnswerWayBack)) {
            return HandoverAnswer::Late;
        }
        Waiting.push_back(handover);
        if (handover.Id != 0) {
            Kept.push_back(handover.Id);
            if (Kept.size() > KeptIds) {
                Kept.erase(Kept.begin());
            }
        }
    }
    Wake();
    return HandoverAnswer::Taken;
}
