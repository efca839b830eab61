#include "SmallVolumeFixture.h"
#include "TransferFixture.h"

namespace {

constexpr std::int64_t MB = 1024 * 1024;

// A copy of 40 MB onto a volume of 56 MB, stopped at 15 MB: its reservation still holds the room
// for the rest, which the next start counts as its own, and it completes.
TEST_F(TransferTest, AResumeCountsTheRoomItsTargetAlreadyHolds) {
    SmallVolume volume(56);
    if (!volume.Mounted()) {
        GTEST_SKIP() << volume.Refusal();
    }
    const auto source = Pattern(40 * MB, 0);
    WriteFile(Source(), source);
    const std::string target = volume.File("target.bin");
    Form.OnProgress = [](TDownloadThread& job) {
        if (job.Sample().Position >= 15 * MB) {
            job.RequestStop();
        }
    };
    auto first =
        TDownloadThread::Create(Source(), target, 1 << 20, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(first), TransferOutcome::Paused);
    ASSERT_EQ(std::filesystem::file_size(target), static_cast<std::uintmax_t>(15 * MB));

    TRecordingForm next;
    auto second = TDownloadThread::Create(Source(), target, 1 << 20, 0, 5, next);
    EXPECT_EQ(static_cast<TransferOutcome>(second->WaitFor()), TransferOutcome::Completed)
        << static_cast<int>(second->Detail().Reason) << " needed " << second->Detail().Needed
        << " free " << second->Detail().Free;
    EXPECT_EQ(next.Starts.at(0).Position, 15 * MB - 65536);
    EXPECT_TRUE(ReadFile(target) == source);
}

} // namespace
