// The program run inside the hung-mount fixture (tests/support/HungMount.sh), beside a share
// whose daemon is stopped and which the queue never touches.
#include "../e2e/ProgramRun.h"

#include <cstdlib>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

class BesideHungMount : public ProgramRun {
protected:
    void SetUp() override {
        if (std::getenv("NETCARRY_HUNG_MOUNT") == nullptr) {
            GTEST_SKIP() << "not run inside the hung-mount fixture";
        }
    }

    // The folder that holds the share, and the answering folder beside it.
    const std::string Holder =
        std::filesystem::path(std::getenv("NETCARRY_HUNG_MOUNT")).parent_path().string();
    const std::string Sibling = std::getenv("NETCARRY_HUNG_SOURCE");

    void ExpectALocalQueueCopiedAndEnded() {
        SetSetting("AutoCloseWindow", 1);
        const std::string source = MakeSource("film.avi", 300 * 1024);
        const std::string target = Dir.File("film-copy.avi");
        StoreQueue({{source, target}});
        Start({"-continue"});
        ASSERT_TRUE(WaitForEnd(30s)) << "the program hung beside the share";
        EXPECT_EQ(ExitCode, 0) << Err;
        EXPECT_TRUE(Contents(target) == Contents(source));
    }
};

TEST_F(BesideHungMount, ContinueOfALocalQueueEndsNormally) {
    ExpectALocalQueueCopiedAndEnded();
}

// A cron job starts in the user's home, and the share is mounted there or beside the folder it
// starts in: nothing of the program lists or watches the folder it was started in.
TEST_F(BesideHungMount, ContinueStartedInTheShareHolderEnds) {
    WorkingDirectory = Holder;
    ExpectALocalQueueCopiedAndEnded();
}

TEST_F(BesideHungMount, ContinueStartedBesideTheShareEnds) {
    WorkingDirectory = Sibling;
    ExpectALocalQueueCopiedAndEnded();
}

TEST_F(BesideHungMount, ContinueStartedInAHomeHoldingTheShareEnds) {
    Environment.insert("HOME", QString::fromStdString(Holder));
    WorkingDirectory = Holder;
    ExpectALocalQueueCopiedAndEnded();
}

} // namespace
