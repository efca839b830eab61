#include "transfer/ReadPlan.h"

#include <gtest/gtest.h>

namespace {

struct PlanCase {
    const char* Type;
    bool InPieces;
    int MostReads; // meaningful only in pieces
};

void PrintTo(const PlanCase& c, std::ostream* out) {
    *out << (*c.Type != '\0' ? c.Type : "(none)");
}

class ReadPlanTest : public testing::TestWithParam<PlanCase> {};

// Local file systems keep the kernel's copy; network and FUSE ones are read in pieces, several
// at once only where their clients serve reads in parallel.
TEST_P(ReadPlanTest, FollowsTheFileSystem) {
    const PlanCase& c = GetParam();
    const ReadPlan plan = ReadPlanFor(c.Type);
    EXPECT_EQ(plan.InPieces, c.InPieces);
    if (!c.InPieces) {
        return;
    }
    EXPECT_EQ(plan.MostReads, c.MostReads);
    EXPECT_GE(plan.FirstReads, 1);
    EXPECT_LE(plan.FirstReads, plan.MostReads);
    EXPECT_GE(plan.PieceBytes, 1024 * 1024);
    // The pieces in flight stay within what a job may hold.
    EXPECT_LE(plan.PieceBytes * plan.MostReads, 32 * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    MountTypes, ReadPlanTest,
    testing::Values(PlanCase{"ext4", false, 0}, PlanCase{"xfs", false, 0},
                    PlanCase{"btrfs", false, 0}, PlanCase{"tmpfs", false, 0},
                    PlanCase{"overlay", false, 0}, PlanCase{"", false, 0},
                    PlanCase{"nfsd", false, 0}, PlanCase{"fusectl", false, 0},
                    PlanCase{"fuse.sshfs", true, 8}, PlanCase{"fuse.smbnetfs", true, 1},
                    PlanCase{"fuse.gvfsd-fuse", true, 1}, PlanCase{"fuse.bindfs", true, 8},
                    PlanCase{"fuse", true, 8}, PlanCase{"fuseblk", true, 1},
                    PlanCase{"nfs", true, 8}, PlanCase{"nfs4", true, 8}, PlanCase{"cifs", true, 8},
                    PlanCase{"smb3", true, 8}, PlanCase{"9p", true, 8}, PlanCase{"ceph", true, 8}));

} // namespace
