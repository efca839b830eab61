/*
 * Settles which run works on a store: a start either gets the store's lock or passes its request
 * to the holder and receives an exit status. ClaimOrHandOver alternates between the two, since the
 * holder may end or begin to listen at any moment: each round tries the lock first, then TryOnce
 * goes to the session bus and the sockets in turn. One deadline, fixed at the start, bounds the
 * rounds, and Report turns a settled answer into a message and a status.
 */
#include "app/SingleInstance.h"

#include "app/StartOptions.h"
#include "desktop/HandoverBus.h"
#include "platform/qtcore/HandoverSocket.h"

#include <QFileInfo>
#include <filesystem>
#include <ostream>
#include <random>
#include <thread>

namespace {

using namespace std::chrono;

// Between two tries while the owner starts or ends.
constexpr milliseconds RetryPause{50};

// The owner has it, or has said what it will do instead: no other try is needed.
bool Settled(const HandoverSent& sent) {
    // Closing and Late are answers too, but they leave the request undone, so the caller goes back
    // to the lock and tries again.
    return sent.What == HandoverSent::Result::Answered && sent.Answer != HandoverAnswer::Closing &&
           sent.Answer != HandoverAnswer::Late;
}

HandoverSent TryOnce(const InstancePlaces& places, Handover request, HandoverDeadline deadline) {
    // Half the time at most for the bus, so that one that hangs leaves the sockets time to answer.
    const HandoverDeadline busDeadline = steady_clock::now() + (deadline - steady_clock::now()) / 2;
    // With 5 s left the bus gets 2.5 s, and the request is given the same bound as the send
    // itself.
    AwaitAnswerUntil(request, busDeadline);
    HandoverSent last =
        SendHandoverOverBus(places.BusAddress, places.BusName, request, busDeadline);
    // Set again for the sockets, which may use all the time that is left and not just the bus's
    // half.
    AwaitAnswerUntil(request, deadline);
    for (const std::string& socket : places.Sockets) {
        if (Settled(last)) {
            break;
        }
        const HandoverSent sent = SendHandoverToSocket(socket, request, deadline);
        // A place without an owner does not replace an earlier result, so the problem met on the
        // bus is still there for the final message.
        if (sent.What != HandoverSent::Result::NoOwner) {
            last = sent;
        }
    }
    return last;
}

int Report(HandoverAnswer answer, const Handover& request, std::ostream& err) {
    switch (answer) {
    case HandoverAnswer::Taken:
        err << "netcarry: передано окну Netcarry, которое ведёт очередь\n";
        return 0;
    case HandoverAnswer::Unattended:
        err << "netcarry: очередь ведёт другой запуск Netcarry без окна (netcarry -continue); "
               "ничего не сделано\n";
        return 0;
    // ClaimOrHandOver reports settled answers only, so of these three just NeedsWindow arrives
    // from there; it gets the refusal below and status 1.
    case HandoverAnswer::NeedsWindow:
    case HandoverAnswer::Closing:
    case HandoverAnswer::Late:
        break;
    }
    err << "netcarry: Netcarry уже работает без окна (netcarry -continue) и ведёт очередь; "
        << (request.What == Handover::Kind::Files ? "файлы не добавлены" : "окна нет")
        << ", ничего не изменено\n";
    return 1;
}

} // namespace

InstancePlaces InstancePlaces::For(const std::string& storePath,
                                   const QProcessEnvironment& environment) {
    InstancePlaces places;
    places.StorePath = storePath;
    const std::string key = InstanceKey(storePath);
    places.BusAddress = SessionBusAddress(environment);
    places.BusName = HandoverBusName(key);
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // A relative path or a folder that is not there is passed over; the socket beside the store is
    // then the only one.
    if (runtime.startsWith(u'/') && QFileInfo(runtime).isDir()) {
        places.Sockets.push_back(runtime.toStdString() + "/netcarry-" + key + ".socket");
    }
    places.Sockets.push_back(storePath + ".socket");
    return places;
}

Handover HandoverFor(const StartOptions& options, const QProcessEnvironment& environment) {
    Handover request;
    if (options.Continue) {
        request.What = Handover::Kind::Continue;
    } else if (!options.Files.empty()) {
        request.What = Handover::Kind::Files;
        request.Files = QByteArrayList(options.Files.begin(), options.Files.end());
    }
    request.ActivationToken = environment.value(QStringLiteral("XDG_ACTIVATION_TOKEN")).toUtf8();
    request.StartupId = environment.value(QStringLiteral("DESKTOP_STARTUP_ID")).toUtf8();
    return request;
}

StartClaim ClaimOrHandOver(const InstancePlaces& places, const Handover& request, std::ostream& err,
                           milliseconds limit) {
    const HandoverDeadline deadline = steady_clock::now() + limit;
    Handover delivered = request;
    // Drawn once before the loop, so that each retry carries the same number. Two 32-bit draws
    // fill the 64 bits, and the final 1 keeps the number from being zero.
    delivered.Id = std::random_device{}() | (std::uint64_t{std::random_device{}()} << 32) | 1;
    HandoverSent last;
    for (;;) {
        StartClaim claim{StoreLock::Take(places.StorePath), std::nullopt};
        // Held and Failed both end the loop here with no exit status, which tells the caller to go
        // on with its own run.
        if (claim.Lock.Status() != StoreLock::State::HeldElsewhere) {
            return claim;
        }
        last = TryOnce(places, delivered, deadline);
        if (Settled(last)) {
            claim.ExitStatus = Report(last.Answer, request, err);
            return claim;
        }
        // Tested after the attempt, so that even a limit of zero gives one try at the lock and one
        // at the owner.
        if (steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(RetryPause);
    }
    err << "netcarry: очередь открыта в другом окне Netcarry, но оно не ответило за "
        << duration_cast<seconds>(limit).count() << " с"
        << (last.Problem.empty() ? std::string() : " (" + last.Problem + ")")
        << "; ничего не изменено\n";
    return StartClaim{StoreLock(), 1};
}
