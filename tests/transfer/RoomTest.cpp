#include "SmallVolumeFixture.h"
#include "TransferFixture.h"

#include <sys/stat.h>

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

    RecordingForm next;
    auto second = TDownloadThread::Create(Source(), target, 1 << 20, 0, 5, next);
    EXPECT_EQ(static_cast<TransferOutcome>(second->WaitFor()), TransferOutcome::Completed)
        << static_cast<int>(second->Detail().Reason) << " needed " << second->Detail().Needed
        << " free " << second->Detail().Free;
    EXPECT_EQ(next.Starts.at(0).Position, 15 * MB - 65536);
    EXPECT_TRUE(ReadFile(target) == source);
}

// A source larger than the room left on the target's volume is refused before anything is
// written, saying what is needed (from the resume offset on) and what is free.
TEST_F(TransferTest, ACopyThatCannotFitIsRefusedBeforeWriting) {
    SmallVolume volume(8);
    if (!volume.Mounted()) {
        GTEST_SKIP() << volume.Refusal();
    }
    const auto source = Pattern(12 * MB, 0);
    WriteFile(Source(), source);
    const std::string target = volume.File("target.bin");
    const std::vector<char> partial(source.begin(), source.begin() + 100000);
    for (const bool existing : {false, true}) {
        RecordingForm form;
        if (existing) {
            WriteFile(target, partial);
        }
        auto job = TDownloadThread::Create(Source(), target, 131072, 0, 5, form);
        EXPECT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::WriteError);
        EXPECT_EQ(job->Detail().Reason, TransferReason::NoRoom);
        EXPECT_EQ(job->Detail().Needed, existing ? 12 * MB - (100000 - 65536) : 12 * MB)
            << "from the resume offset on";
        EXPECT_GT(job->Detail().Free, 7 * MB);
        EXPECT_LE(job->Detail().Free, 8 * MB);
        EXPECT_TRUE(form.Starts.empty());
        if (existing) {
            EXPECT_TRUE(ReadFile(target) == partial) << "the target is untouched";
        } else {
            EXPECT_FALSE(std::filesystem::exists(target)) << "no empty target is left behind";
        }
    }
}

// A sparse disk image of 64 MiB holding 2 MiB of data fits on a volume of 8 MiB: its holes are
// kept (only its data is written, and only its data is counted as room), verified or not.
TEST_F(TransferTest, ASparseSourceKeepsItsHoles) {
    for (const bool verify : {false, true}) {
        SmallVolume volume(8);
        if (!volume.Mounted()) {
            GTEST_SKIP() << volume.Refusal();
        }
        const std::int64_t size = 64 * MB;
        const auto data = Pattern(MB, 0);
        WriteFile(Source(), {});
        std::filesystem::resize_file(Source(), static_cast<std::uintmax_t>(size));
        {
            std::fstream out(Source(), std::ios::binary | std::ios::in | std::ios::out);
            for (const std::int64_t at : {std::int64_t{0}, 30 * MB + 4096}) {
                out.seekp(at);
                out.write(data.data(), static_cast<std::streamsize>(data.size()));
            }
        }
        const std::string target = volume.File("image.bin");
        RecordingForm form;
        JobOptions options{.Verify = verify, .WaitForProgress = true};
        auto job =
            TDownloadThread::Create(Source(), target, 1 << 20, 0, 5, form, SystemClock(), options);
        EXPECT_EQ(static_cast<TransferOutcome>(job->WaitFor()), TransferOutcome::Completed)
            << static_cast<int>(job->Detail().Reason);
        EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(target)), size);
        struct stat copied {};
        ASSERT_EQ(::stat(target.c_str(), &copied), 0);
        EXPECT_LE(static_cast<std::int64_t>(copied.st_blocks) * 512, 3 * MB) << "holes kept";
        EXPECT_TRUE(ReadFile(target) == ReadFile(Source()));
    }
}

} // namespace
