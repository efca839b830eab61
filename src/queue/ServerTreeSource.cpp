#include "platform/smb/SmbFile.h"
#include "queue/ServerTree.h"
#include "queue/TreeSource.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// What a walk and its listing thread share: one folder asked at a time, and its answer.
struct ListingLine {
    std::mutex Lock;
    std::condition_variable Changed;
    std::optional<QByteArray> Asked;
    std::optional<TreeListing> Answer;
    bool Gone = false; // nobody waits any more: the thread ends after the listing it is in
};

// The library's context is not to be shared between threads, and a connection with its login is
// worth keeping from one folder to the next: one thread lists every folder of the walk.
void ListOnTheLine(const std::shared_ptr<ListingLine>& line,
                   const std::shared_ptr<SmbLogins>& logins, int timeoutMs) {
    SmbFile file({.TimeoutMs = timeoutMs, .Logins = logins.get()});
    std::unique_lock hold(line->Lock);
    while (true) {
        line->Changed.wait(hold, [&line] { return line->Asked || line->Gone; });
        if (line->Gone) {
            return;
        }
        const QByteArray folder = *std::exchange(line->Asked, std::nullopt);
        hold.unlock();
        TreeListing listing = ListServerFolder(file, folder);
        hold.lock();
        if (line->Gone) {
            return;
        }
        line->Answer = std::move(listing);
        line->Changed.notify_all();
    }
}

class ServerTree final : public TreeSource {
public:
    ServerTree(std::shared_ptr<SmbLogins> logins, AskLimit limit)
        : Line(std::make_shared<ListingLine>()), Logins(std::move(logins)), Limit(limit) {}

    ~ServerTree() override {
        {
            const std::lock_guard hold(Line->Lock);
            Line->Gone = true;
        }
        Line->Changed.notify_all();
    }
    ServerTree(const ServerTree&) = delete;
    ServerTree& operator=(const ServerTree&) = delete;

    std::optional<TreeListing> List(const QByteArray& folder) override {
        if (LeftBehind || !Started()) {
            return std::nullopt;
        }
        std::unique_lock hold(Line->Lock);
        Line->Asked = folder;
        Line->Answer.reset();
        Line->Changed.notify_all();
        if (!Line->Changed.wait_for(hold, Limit, [this] { return Line->Answer.has_value(); })) {
            // Let go: it ends once the library comes back, holding nothing of the walk's.
            Line->Gone = true;
            LeftBehind = true;
            return std::nullopt;
        }
        return std::exchange(Line->Answer, std::nullopt);
    }

private:
    bool Started() {
        if (!Running) {
            // Each request within a part of the limit, so that a server gone silent is seen
            // by the library too and the thread left behind ends soon after.
            const int timeoutMs = std::max(1000, static_cast<int>(Limit.count() / 2));
            try {
                std::thread(ListOnTheLine, Line, Logins, timeoutMs).detach();
                Running = true;
            } catch (const std::system_error&) {
                LeftBehind = true;
            }
        }
        return Running;
    }

    std::shared_ptr<ListingLine> Line;
    std::shared_ptr<SmbLogins> Logins;
    AskLimit Limit;
    bool Running = false;
    bool LeftBehind = false;
};

} // namespace

std::unique_ptr<TreeSource> ServerTreeSource(std::shared_ptr<SmbLogins> logins, AskLimit limit) {
    return std::make_unique<ServerTree>(std::move(logins), limit);
}
