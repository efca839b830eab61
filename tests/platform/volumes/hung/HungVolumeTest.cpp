// Runs inside the hung-mount fixture (tests/support/HungMount.sh): a real share that does not
// answer, beside the folder behind it, which does.
#include "../EventLoopWait.h"
#include "platform/volumes/VolumeAsks.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Kept short because a question to the hung share waits it out in full. Questions to the folder
// behind it get ten times as much, 3 s, so that a slow machine does not look like silence.
constexpr AskLimit Limit = 300ms;

// An unset variable gives an empty array, which SetUp takes as the sign to skip.
QByteArray Env(const char* name) {
    return QByteArray(std::getenv(name));
}

class HungVolume : public ::testing::Test {
protected:
    void SetUp() override {
        if (Mount.isEmpty()) {
            GTEST_SKIP() << "not run inside the hung-mount fixture";
        }
    }
    // Both are read when the fixture object is built, before SetUp looks at `Mount`.
    const QByteArray Mount = Env("NETCARRY_HUNG_MOUNT");
    const QByteArray Source = Env("NETCARRY_HUNG_SOURCE");
};

TEST_F(HungVolume, TheMountTableListsItWithoutAskingIt) {
    const std::vector<MountPoint> mounts = ReadMountPoints();
    const auto hung = std::find_if(mounts.begin(), mounts.end(),
                                   [this](const MountPoint& m) { return m.Path == Mount; });
    ASSERT_NE(hung, mounts.end()) << "the space in its name was not decoded";
    EXPECT_TRUE(IsStorageVolume(*hung));
    // The file's volume has to be found from the path and the mount table, since a look at the
    // share itself would get no answer.
    EXPECT_EQ(VolumeOf(Mount + "/file.bin"), Mount);
}

TEST_F(HungVolume, ItsStateAndListingGetNoAnswerWhileTheSourceAnswers) {
    QObject receiver;
    std::optional<VolumeState> hungState, sourceState;
    std::optional<FolderListing> hungListing, sourceListing;
    int delivered = 0;
    AskVolumeState(
        &receiver, {Mount, "fuse", Source},
        [&](std::optional<VolumeState> s) {
            hungState = s;
            ++delivered;
        },
        Limit);
    AskVolumeState(
        &receiver, {VolumeOf(Source), "", ""},
        [&](std::optional<VolumeState> s) {
            sourceState = s;
            ++delivered;
        },
        Limit * 10);
    AskSubfolders(
        &receiver, Mount,
        [&](std::optional<FolderListing> l) {
            hungListing = l;
            ++delivered;
        },
        Limit);
    AskSubfolders(
        &receiver, Source,
        [&](std::optional<FolderListing> l) {
            sourceListing = l;
            ++delivered;
        },
        Limit * 10);
    // All four questions are under way before events are served. The optionals start out empty, so
    // only the count shows that the two empty results below were really delivered.
    ASSERT_TRUE(ServeEventsUntil([&] { return delivered == 4; }));
    EXPECT_FALSE(hungState.has_value());
    EXPECT_FALSE(hungListing.has_value());
    ASSERT_TRUE(sourceState.has_value());
    EXPECT_TRUE(sourceState->Ready);
    ASSERT_TRUE(sourceListing.has_value());
    // The folder also holds "file.bin", which is left out because only folders are listed.
    EXPECT_EQ(sourceListing->Names, QByteArrayList{"sub"});
    EXPECT_TRUE(IsVolumeHung(Mount));
}

TEST_F(HungVolume, AFileOnItCountsAsOneThatDoesNotOpen) {
    // The same file has 4096 bytes when asked for through the source folder below, so the -1 comes
    // from the share's silence and not from the file.
    EXPECT_EQ(AskFileFactsWithin(Mount + "/file.bin", Limit).Size, -1);
    EXPECT_TRUE(IsVolumeHung(Mount));
    // Asked again while the first question hangs: no second thread, no second wait.
    EXPECT_EQ(AskFileFactsWithin(Mount + "/sub", Limit).Size, -1);
    // The mark on the share does not keep the folder behind it from being asked.
    EXPECT_EQ(AskFileFactsWithin(Source + "/file.bin", Limit * 10).Size, 4096);
}

} // namespace

// Ends normally while the questions left behind still hang in the kernel: the fixture's status
// is this one's.
int main(int argc, char** argv) {
    // Created before the tests run, because answers reach them through this thread's event loop.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
