// The program run inside the hung-mount fixture (tests/support/HungMount.sh), beside a share
// whose daemon is stopped and which the queue never touches.
#include "../e2e/ProgramRun.h"

#include <cstdlib>

using namespace std::chrono_literals;

namespace {

class BesideHungMount : public ProgramRun {
protected:
    void SetUp() override {
        if (std::getenv("NETCARRY_HUNG_MOUNT") == nullptr) {
            GTEST_SKIP() << "not run inside the hung-mount fixture";
        }
    }
};

TEST_F(BesideHungMount, ContinueOfALocalQueueEndsNormally) {
    SetSetting("AutoCloseWindow", 1);
    const std::string source = MakeSource("film.avi", 300 * 1024);
    const std::string target = Dir.File("film-copy.avi");
    StoreQueue({{source, target}});
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd(30s)) << "the program hung beside the share";
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_TRUE(Contents(target) == Contents(source));
}

} // namespace
