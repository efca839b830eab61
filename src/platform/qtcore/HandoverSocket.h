#pragma once

#include "platform/qtcore/Handover.h"

#include <functional>
#include <string>
#include <thread>

// The owner's side of a local socket that later starts hand their arguments over through. It
// listens on a thread of its own and answers each request there at once, with what `answer`
// returns: the UI thread may be busy in a dialog and must not hold a start up. Only the user's
// own processes are answered.
class HandoverListener final {
public:
    using Answer = std::function<HandoverAnswer(const Handover&)>;

    // Listens at `path`, replacing a socket left there by an owner that was killed: only the
    // owner of the store's lock may make one.
    HandoverListener(std::string path, Answer answer);
    ~HandoverListener(); // stops listening and removes the socket
    HandoverListener(const HandoverListener&) = delete;
    HandoverListener& operator=(const HandoverListener&) = delete;

    bool Listening() const { return Socket >= 0; }
    // Why it does not listen, naming the path; empty when it does.
    const std::string& Failure() const { return Reason; }

private:
    void Serve();
    void AnswerClient(int client);

    std::string Path;
    Answer Respond;
    int Socket = -1;
    int Wake[2] = {-1, -1}; // written to end the thread
    std::string Reason;
    std::thread Thread;
};

// Hands `handover` to whoever listens at `path`, waiting for the answer until `deadline`.
HandoverSent SendHandoverToSocket(const std::string& path, const Handover& handover,
                                  HandoverDeadline deadline);
