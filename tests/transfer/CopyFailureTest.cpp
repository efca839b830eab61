#include "TransferFixture.h"
#include "support/FailingCopyCalls.h"

#include <cerrno>

namespace {

// The rows below fill this by position, so a new or moved field means changing every row.
struct FailureCase {
    const char* Name;
    CopyCall Kind;
    // Also the index of the failing call, counted from 0: with 2, blocks 0 and 1 arrive and the
    // third call fails.
    int FailAt; // 0: before any byte moved; 1 or more: a later block
    // An errno value; 0 stands for a call that reports the end of the file early instead of an
    // error.
    int Error;
    // Set in the rows whose Kind is not copy_file_range, so that the copy gets as far as the call
    // under test.
    bool KernelRefused;
    // The way in use when the job ended: the one fallen back to, or the one that failed.
    CopyWay Way;
    TransferOutcome Outcome;
    TransferReason Reason;
};

// GoogleTest finds this by argument lookup and shows the row's name in place of the struct's raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.Name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base.
class CopyFailureTest : public TransferTest, public testing::WithParamInterface<FailureCase> {};

// A way that fails before it has moved a byte hands the copy to the next way, whatever its error;
// one that fails after bytes have moved fails the copy, as the error's side says.
TEST_P(CopyFailureTest, FallsBackOnlyBeforeBytesHaveMoved) {
    const auto& c = GetParam();
    // At 65536 bytes a block this takes five blocks, four full and a last one of 37856, so call 5
    // is the one that would find the end.
    const auto source = Pattern(300000, 0);
    WriteFile(Source(), source);
    // Declared before the job, which uses it through a pointer, and so destroyed after it.
    FailingCalls calls;
    calls.Kind = c.Kind;
    calls.FailAt = c.FailAt;
    calls.Error = c.Error;
    calls.KernelRefused = c.KernelRefused;
    Options.Calls = &calls;
    auto job =
        TDownloadThread::Create(Source(), Target(), 65536, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), c.Outcome);
    EXPECT_EQ(job->Way(), c.Way);
    EXPECT_EQ(job->Detail().Reason, c.Reason);
    if (c.Outcome == TransferOutcome::Completed) {
        // EXPECT_TRUE keeps a mismatch from printing 300000 bytes.
        EXPECT_TRUE(ReadFile(Target()) == source);
    } else {
        EXPECT_EQ(job->Detail().Error, c.Error);
        EXPECT_EQ(job->Detail().Path,
                  c.Outcome == TransferOutcome::WriteError ? Target() : Source());
    }
}

constexpr auto CopyFileRange = CopyCall::CopyFileRange;
constexpr auto SendFile = CopyCall::SendFile;
constexpr auto Read = CopyCall::Read;
constexpr auto Write = CopyCall::Write;
constexpr auto Completed = TransferOutcome::Completed;
constexpr auto ReadError = TransferOutcome::ReadError;
constexpr auto WriteError = TransferOutcome::WriteError;
constexpr auto None = TransferReason::None;

// Read and write are the last way, so their rows fail even at call 0. ENOSPC from copy_file_range
// counts against the target, EIO and EPERM against the source.
INSTANTIATE_TEST_SUITE_P(
    Errors, CopyFailureTest,
    testing::Values(FailureCase{"RangeEpermFirst", CopyFileRange, 0, EPERM, false,
                                CopyWay::SendFile, Completed, None},
                    FailureCase{"RangeEaccesFirst", CopyFileRange, 0, EACCES, false,
                                CopyWay::SendFile, Completed, None},
                    FailureCase{"RangeEtxtbsyFirst", CopyFileRange, 0, ETXTBSY, false,
                                CopyWay::SendFile, Completed, None},
                    FailureCase{"RangeEnottyFirst", CopyFileRange, 0, ENOTTY, false,
                                CopyWay::SendFile, Completed, None},
                    FailureCase{"RangeEnoentFirst", CopyFileRange, 0, ENOENT, false,
                                CopyWay::SendFile, Completed, None},
                    FailureCase{"RangeEioFirst", CopyFileRange, 0, EIO, false, CopyWay::SendFile,
                                Completed, None},
                    FailureCase{"RangeEpermLater", CopyFileRange, 2, EPERM, false,
                                CopyWay::CopyFileRange, ReadError, TransferReason::Read},
                    FailureCase{"RangeEnospcLater", CopyFileRange, 1, ENOSPC, false,
                                CopyWay::CopyFileRange, WriteError, TransferReason::Write},
                    FailureCase{"SendfileEpermFirst", SendFile, 0, EPERM, true, CopyWay::ReadWrite,
                                Completed, None},
                    FailureCase{"SendfileEaccesFirst", SendFile, 0, EACCES, true,
                                CopyWay::ReadWrite, Completed, None},
                    FailureCase{"SendfileEioLater", SendFile, 1, EIO, true, CopyWay::SendFile,
                                ReadError, TransferReason::Read},
                    FailureCase{"ReadEioFirst", Read, 0, EIO, true, CopyWay::ReadWrite, ReadError,
                                TransferReason::Read},
                    FailureCase{"ReadEioLater", Read, 2, EIO, true, CopyWay::ReadWrite, ReadError,
                                TransferReason::Read},
                    // every byte is there, but the read that would have found the end failed
                    FailureCase{"RangeEioAtTheEnd", CopyFileRange, 5, EIO, false,
                                CopyWay::CopyFileRange, ReadError, TransferReason::Read},
                    FailureCase{"ReadEioAtTheEnd", Read, 5, EIO, true, CopyWay::ReadWrite,
                                ReadError, TransferReason::Read},
                    // the source seems to end before its size, and nothing says it changed
                    FailureCase{"ReadEndsEarly", Read, 2, 0, true, CopyWay::ReadWrite, ReadError,
                                TransferReason::SizeChanged},
                    FailureCase{"WriteEnospcFirst", Write, 0, ENOSPC, true, CopyWay::ReadWrite,
                                WriteError, TransferReason::Write},
                    FailureCase{"WriteEioLater", Write, 2, EIO, true, CopyWay::ReadWrite,
                                WriteError, TransferReason::Write}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
