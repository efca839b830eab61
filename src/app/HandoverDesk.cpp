#include "app/HandoverDesk.h"

#include "desktop/HandoverBus.h"
#include "platform/qtcore/HandoverSocket.h"

HandoverDesk::HandoverDesk(const InstancePlaces& places, std::shared_ptr<const DesktopBus> bus,
                           bool unattended, std::function<void(const Handover&)> deliver)
    : Unattended(unattended), Deliver(std::move(deliver)) {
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

HandoverAnswer HandoverDesk::Answer(const Handover& handover) {
    if (Closed) {
        return HandoverAnswer::Closing;
    }
    if (Unattended) {
        return handover.What == Handover::Kind::Continue ? HandoverAnswer::Unattended
                                                         : HandoverAnswer::NeedsWindow;
    }
    Deliver(handover);
    return HandoverAnswer::Taken;
}
