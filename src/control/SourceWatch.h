#pragma once

#include "platform/volumes/BoundedAsk.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

// Whether a source that failed has come back: it opens as a regular file and gives its byte at
// the offset where a job would resume `target`; an SMB address, when its server answers. May block
// as long as the share does: call it off the UI thread.
bool SourceAnswers(const std::string& source, const std::string& target);

// Asks whether a source has come back off the UI thread, within a time limit (the bounded ask of
// platform/volumes), and hands the answer to the UI thread through its event loop. A check that
// does not answer in time counts as "not back"; while it hangs, its volume counts as hung and
// the next checks answer "not back" at once, so a hung share costs one thread, not one a second.
class SourceWatch final {
public:
    using Check = std::function<bool(const std::string& source, const std::string& target)>;

    SourceWatch() = default;
    SourceWatch(const SourceWatch&) = delete;
    SourceWatch& operator=(const SourceWatch&) = delete;

    // For tests: the check this watch asks from now on, and its time limit.
    void UseCheck(Check check) { Asking = std::move(check); }
    AskLimit Limit = DefaultAskLimit;

    // Starts a check unless one is under way; `answered` runs later on the UI thread when the
    // source is back, unless Cancel() has come first. Nothing runs once the watch is gone.
    void Start(const std::string& source, const std::string& target,
               std::function<void()> answered);
    // Drops the answers of the checks under way.
    void Cancel() { ++Generation; }
    // A check has been started and has not answered yet.
    bool Busy() const { return Asked; }
    // Answers handed to the UI thread so far, dropped ones and those of checks out of time
    // included.
    std::int64_t Answers() const { return Answered; }

private:
    QObject Receiver; // the answers arrive on its thread; none once it is gone
    Check Asking = SourceAnswers;
    std::uint64_t Generation = 0; // a newer one drops the answers of older checks
    bool Asked = false;
    std::int64_t Answered = 0;
};
