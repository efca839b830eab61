// A start's claim on the store, against an owner's desk in the same process: the lock is taken
// per open file, so a second claim here meets the first as another process would.
#include "app/SingleInstance.h"

#include "app/HandoverDesk.h"
#include "app/StartOptions.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() {
        QProcessEnvironment environment;
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(Dir.Path().string()));
        Places = InstancePlaces::For(Dir.File("config/netcarry/registry.sqlite3"), environment);
    }

    StartClaim Claim(const Handover& request, std::chrono::milliseconds limit = HandoverLimit) {
        Err.str({});
        return ClaimOrHandOver(Places, request, Err, limit);
    }

    TempDir Dir;
    InstancePlaces Places;
    std::ostringstream Err;
    std::atomic<int> Wakes{0};
};

Handover Files(const QByteArrayList& files) {
    Handover handover;
    handover.What = Handover::Kind::Files;
    handover.Files = files;
    return handover;
}

} // namespace

TEST_F(SingleInstanceTest, TheFirstClaimOwns) {
    EXPECT_EQ(Places.Sockets.size(), 2u); // the runtime folder's, then the one beside the store
    StartClaim first = Claim(Handover{});
    EXPECT_TRUE(first.Lock.Held());
    EXPECT_FALSE(first.ExitStatus.has_value());
}

// A window's desk keeps what it answered for the window, in order, until the end takes the rest.
TEST_F(SingleInstanceTest, AWindowTakesEveryHandoverAndTheEndKeepsTheUntaken) {
    StartClaim owner = Claim(Handover{});
    ASSERT_TRUE(owner.Lock.Held());
    HandoverDesk desk(Places, nullptr, false, [this] { ++Wakes; });
    const Handover first = Files({"/mnt/lat\xe9.avi"});
    EXPECT_EQ(Claim(first).ExitStatus, 0);
    EXPECT_NE(Err.str().find("передано окну Netcarry"), std::string::npos) << Err.str();
    EXPECT_EQ(desk.TakeWaiting(), std::vector<Handover>{first});
    const Handover second = Files({"/b"});
    EXPECT_EQ(Claim(second).ExitStatus, 0);
    EXPECT_EQ(Wakes, 2);
    EXPECT_EQ(desk.Close(), std::vector<Handover>{second});
}

// An owner that comes back from a stop finds what waited for it: a try whose start has stopped
// waiting is refused, since that start told its user nothing was handed over; and two tries of one
// start (a slow bus, then a socket) are kept once.
TEST_F(SingleInstanceTest, AWindowKeepsNeitherALateTryNorASecondTryOfOneStart) {
    StartClaim owner = Claim(Handover{});
    ASSERT_TRUE(owner.Lock.Held());
    HandoverDesk desk(Places, nullptr, false, [this] { ++Wakes; });
    Handover late = Files({"/late"});
    late.Id = 7;
    AwaitAnswerUntil(late, std::chrono::steady_clock::now() + 100ms);
    EXPECT_EQ(desk.Answer(late), HandoverAnswer::Late);
    EXPECT_TRUE(desk.TakeWaiting().empty());

    Handover twice = Files({"/twice"});
    twice.Id = 8;
    AwaitAnswerUntil(twice, std::chrono::steady_clock::now() + 5s);
    EXPECT_EQ(desk.Answer(twice), HandoverAnswer::Taken);
    EXPECT_EQ(desk.Answer(twice), HandoverAnswer::Taken);
    EXPECT_EQ(desk.TakeWaiting(), std::vector<Handover>{twice});
    EXPECT_EQ(Wakes, 1);
}

// What an owner without a window answers, and what the start then says and ends with.
TEST_F(SingleInstanceTest, AnOwnerWithoutAWindowTakesOnlyAContinue) {
    struct Case {
        Handover::Kind Kind;
        int Status;
        const char* Says;
    };
    StartClaim owner = Claim(Handover{});
    ASSERT_TRUE(owner.Lock.Held());
    HandoverDesk desk(Places, nullptr, true, [this] { ++Wakes; });
    for (const Case& c : {Case{Handover::Kind::Continue, 0, "очередь ведёт другой запуск"},
                          Case{Handover::Kind::Files, 1, "уже работает без окна"},
                          Case{Handover::Kind::Show, 1, "уже работает без окна"}}) {
        SCOPED_TRACE(int(c.Kind));
        Handover request = Files({"/f"});
        request.What = c.Kind;
        EXPECT_EQ(Claim(request).ExitStatus, c.Status);
        EXPECT_NE(Err.str().find(c.Says), std::string::npos) << Err.str();
    }
    EXPECT_EQ(Wakes, 0);
    EXPECT_TRUE(desk.TakeWaiting().empty());
}

// An owner that holds the lock and answers nobody (still starting, or hung): the start gives up
// at its limit and touches nothing.
TEST_F(SingleInstanceTest, ALockWithoutAnAnswerEndsTheStartAtItsLimit) {
    StartClaim owner = Claim(Handover{});
    ASSERT_TRUE(owner.Lock.Held());
    const StartClaim later = Claim(Handover{}, 300ms);
    EXPECT_EQ(later.ExitStatus, 1);
    EXPECT_FALSE(later.Lock.Held());
    EXPECT_NE(Err.str().find("очередь открыта в другом окне Netcarry"), std::string::npos)
        << Err.str();
}

// An owner that is ending refuses; the start tries again and owns the queue once it is free.
TEST_F(SingleInstanceTest, AStartDuringTheOwnersEndBecomesTheNextOwner) {
    auto owner = std::make_unique<StartClaim>(Claim(Handover{}));
    ASSERT_TRUE(owner->Lock.Held());
    auto desk = std::make_unique<HandoverDesk>(Places, nullptr, false, [] {});
    EXPECT_TRUE(desk->Close().empty());
    std::thread ending([&] {
        std::this_thread::sleep_for(200ms); // the owner's final save
        desk.reset();
        owner.reset();
    });
    const StartClaim next = Claim(Files({"/f"}));
    ending.join();
    EXPECT_TRUE(next.Lock.Held());
    EXPECT_FALSE(next.ExitStatus.has_value());
}

TEST_F(SingleInstanceTest, TheRequestFollowsTheCommandLine) {
    QProcessEnvironment environment;
    environment.insert("XDG_ACTIVATION_TOKEN", "wayland-token");
    environment.insert("DESKTOP_STARTUP_ID", "x11-id_TIME7");
    StartOptions files;
    files.Files = {"/mnt/a", "/mnt/b"};
    const Handover handed = HandoverFor(files, environment);
    EXPECT_EQ(handed.What, Handover::Kind::Files);
    EXPECT_EQ(handed.Files, (QByteArrayList{"/mnt/a", "/mnt/b"}));
    EXPECT_EQ(handed.ActivationToken, "wayland-token");
    EXPECT_EQ(handed.StartupId, "x11-id_TIME7");
    StartOptions both = files;
    both.Continue = true; // files are ignored beside -continue
    EXPECT_EQ(HandoverFor(both, environment).What, Handover::Kind::Continue);
    EXPECT_EQ(HandoverFor(StartOptions{}, {}).What, Handover::Kind::Show);
}
