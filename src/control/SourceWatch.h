#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Whether a source that failed has come back: it opens as a regular file and gives its byte at
// the offset where a job would resume `target`. May block as long as the share does: call it off
// the UI thread.
bool SourceAnswers(const std::string& source, const std::string& target);

// Asks whether a source has come back on a thread of its own, so that a share that still hangs
// holds that thread and nothing else, and hands the answer to the UI thread through the UI waker
// (platform/UiWaker.h) that was installed when the watch was made.
//
// A check still under way when the next is due counts as "not back": no second one is started
// beside it, so a hung share costs one thread, not one a second.
class TSourceWatch final {
public:
    using Check = std::function<bool(const std::string& source, const std::string& target)>;

    TSourceWatch();
    ~TSourceWatch(); // answers still to come are dropped
    TSourceWatch(const TSourceWatch&) = delete;
    TSourceWatch& operator=(const TSourceWatch&) = delete;

    // For tests: the check this watch asks from now on.
    void UseCheck(Check check) { Asking = std::move(check); }

    // Starts a check unless one is under way; `answered` runs on the UI thread with its answer,
    // unless Cancel() has come first.
    void Start(std::string source, std::string target, std::function<void(bool back)> answered);
    // Drops the answers of the checks under way.
    void Cancel();
    // A check has been started and has not answered yet.
    bool Busy() const;
    // Answers handed to the UI thread so far, dropped ones included.
    std::int64_t Answers() const;

private:
    struct Shared;
    const std::shared_ptr<Shared> State;
    Check Asking = SourceAnswers;
};
