#pragma once

#include "platform/qtcore/Handover.h"
#include "platform/registry/StoreLock.h"

#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct StartOptions;

// One Netcarry per store: the first start owns the stored queue and listens; a later start on the
// same store hands its arguments to it and ends. Everything is derived from the store's path, so
// runs on another store (another XDG_CONFIG_HOME) never meet.

// Where the owner of the store at `StorePath` listens.
struct InstancePlaces {
    std::string StorePath;
    QString BusAddress; // the session bus; empty where there is none
    QString BusName;
    // The socket in $XDG_RUNTIME_DIR where there is one, then the one beside the store, which a
    // run under cron (no runtime folder) finds as well.
    std::vector<std::string> Sockets;

    static InstancePlaces For(const std::string& storePath, const QProcessEnvironment& environment);
};

// What the command line asks of the owner: "-continue" before files, files before nothing.
// The activation tokens of the environment are passed on, so that the window manager lets the
// owner's window come forward.
Handover HandoverFor(const StartOptions& options, const QProcessEnvironment& environment);

// The result of a start's claim on the store.
struct StartClaim {
    // Held: this run owns the queue. Failed: the lock file cannot be used, and the run goes on
    // as before (its window says why the queue is not saved).
    StoreLock Lock;
    // Set when the run is over without touching the store: it handed over (0), or the owner
    // refused or did not answer (1).
    std::optional<int> ExitStatus;
};

// The longest a start waits for the owner's acknowledgement.
inline constexpr std::chrono::seconds HandoverLimit{5};

// Takes the store's lock, or hands `request` to the process that holds it and says on `err` how
// that went. A start that finds the lock held but nobody listening (an owner still starting, or
// one just ending) tries again until `limit` has passed.
StartClaim ClaimOrHandOver(const InstancePlaces& places, const Handover& request, std::ostream& err,
                           std::chrono::milliseconds limit = HandoverLimit);
