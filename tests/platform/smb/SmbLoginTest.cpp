#include "platform/smb/SmbLogin.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/prctl.h>

namespace {

// Whether the process may still be dumped, as the exit status of a child that made `login`.
template <typename Make> void ExpectDumpableAfter(Make make, int dumpable) {
    EXPECT_EXIT(
        {
            const SmbLogin login = make();
            std::exit(prctl(PR_GET_DUMPABLE));
        },
        testing::ExitedWithCode(dumpable), "");
}

TEST(SmbLoginTest, APasswordMakesTheProcessNonDumpable) {
    ExpectDumpableAfter([] { return SmbLogin("WG", "alice", "not-a-real-one"); }, 0);
}

TEST(SmbLoginTest, ALoginWithoutAPasswordLeavesItDumpable) {
    ExpectDumpableAfter([] { return SmbLogin(); }, 1);
    ExpectDumpableAfter([] { return SmbLogin("WG", "guest", ""); }, 1);
}

} // namespace
