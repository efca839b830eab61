#pragma once

#include "desktop/DesktopBus.h"
#include "platform/qtcore/Handover.h"

#include <QString>
#include <functional>
#include <memory>

class QThread;

// The well-known name on the session bus that the owner of the store with `instanceKey` holds.
QString HandoverBusName(const std::string& instanceKey);

// The owner's side on the session bus: `name` and an object that takes later starts' requests.
// Both are served on a thread of their own, which answers each request at once with what
// `answer` returns, however busy the UI thread is. Nothing is offered where the bus never
// connects.
class HandoverBusService final {
public:
    using Answer = std::function<HandoverAnswer(const Handover&)>;

    HandoverBusService(std::shared_ptr<const DesktopBus> bus, QString name, Answer answer);
    ~HandoverBusService(); // gives the name up
    HandoverBusService(const HandoverBusService&) = delete;
    HandoverBusService& operator=(const HandoverBusService&) = delete;

    // Waits at most `limit` until the name is held or known to be out of reach; whether it is
    // held. For tests.
    bool WaitOffered(std::chrono::milliseconds limit) const;

private:
    struct State;
    std::shared_ptr<State> Shared;
    QThread* Thread = nullptr;
    QString Name;
};

// Hands `handover` to the holder of `name` on the bus at `address`, waiting for the answer until
// `deadline`. NoOwner where there is no bus or nobody holds the name.
HandoverSent SendHandoverOverBus(const QString& address, const QString& name,
                                 const Handover& handover, HandoverDeadline deadline);
