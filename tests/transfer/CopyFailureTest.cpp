#include "TransferFixture.h"
#include "support/FailingCopyCalls.h"

#include <cerrno>

namespace {

struct TFailureCase {
    const char* Name;
    TCall Kind;
    int FailAt; // 0: before any byte moved; 1 or more: a later block
    int Error;
    bool KernelRefused;
    TCopyWay Way;
    TransferOutcome Outcome;
    TransferReason Reason;
};

void PrintTo(const TFailureCase& c, std::ostream* out) {
    *out << c.Name;
}

class CopyFailureTest : public TransferTest, public testing::WithParamInterface<TFailureCase> {};

// A way that fails before it has moved a byte hands the copy to the next way, whatever its error;
// one that fails after bytes have moved fails the copy, as the error's side says.
TEST_P(CopyFailureTest, FallsBackOnlyBeforeBytesHaveMoved) {
    const auto& c = GetParam();
    const auto source = Pattern(300000, 0);
    WriteFile(Source(), source);
    TFailingCalls calls;
    calls.Kind = c.Kind;
    calls.FailAt = c.FailAt;
    calls.Error = c.Error;
    calls.KernelRefused = c.KernelRefused;
    Options.Calls = &calls;
    auto job =
        TDownloadThread::Create(Source(), Target(), 65536, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), c.Outcome);
    EXPECT_EQ(job->CopyWay(), c.Way);
    EXPECT_EQ(job->Detail().Reason, c.Reason);
    if (c.Outcome == TransferOutcome::Completed) {
        EXPECT_TRUE(ReadFile(Target()) == source);
    } else {
        EXPECT_EQ(job->Detail().Error, c.Error);
        EXPECT_EQ(job->Detail().Path,
                  c.Outcome == TransferOutcome::WriteError ? Target() : Source());
    }
}

constexpr auto CopyFileRange = TCall::CopyFileRange;
constexpr auto SendFile = TCall::SendFile;
constexpr auto Read = TCall::Read;
constexpr auto Write = TCall::Write;
constexpr auto Completed = TransferOutcome::Completed;
constexpr auto ReadError = TransferOutcome::ReadError;
constexpr auto WriteError = TransferOutcome::WriteError;
constexpr auto None = TransferReason::None;

INSTANTIATE_TEST_SUITE_P(
    Errors, CopyFailureTest,
    testing::Values(TFailureCase{"RangeEpermFirst", CopyFileRange, 0, EPERM, false,
                                 TCopyWay::SendFile, Completed, None},
                    TFailureCase{"RangeEaccesFirst", CopyFileRange, 0, EACCES, false,
                                 TCopyWay::SendFile, Completed, None},
                    TFailureCase{"RangeEtxtbsyFirst", CopyFileRange, 0, ETXTBSY, false,
                                 TCopyWay::SendFile, Completed, None},
                    TFailureCase{"RangeEnottyFirst", CopyFileRange, 0, ENOTTY, false,
                                 TCopyWay::SendFile, Completed, None},
                    TFailureCase{"RangeEnoentFirst", CopyFileRange, 0, ENOENT, false,
                                 TCopyWay::SendFile, Completed, None},
                    TFailureCase{"RangeEioFirst", CopyFileRange, 0, EIO, false, TCopyWay::SendFile,
                                 Completed, None},
                    TFailureCase{"RangeEpermLater", CopyFileRange, 2, EPERM, false,
                                 TCopyWay::CopyFileRange, ReadError, TransferReason::Read},
                    TFailureCase{"RangeEnospcLater", CopyFileRange, 1, ENOSPC, false,
                                 TCopyWay::CopyFileRange, WriteError, TransferReason::Write},
                    TFailureCase{"SendfileEpermFirst", SendFile, 0, EPERM, true,
                                 TCopyWay::ReadWrite, Completed, None},
                    TFailureCase{"SendfileEaccesFirst", SendFile, 0, EACCES, true,
                                 TCopyWay::ReadWrite, Completed, None},
                    TFailureCase{"SendfileEioLater", SendFile, 1, EIO, true, TCopyWay::SendFile,
                                 ReadError, TransferReason::Read},
                    TFailureCase{"ReadEioFirst", Read, 0, EIO, true, TCopyWay::ReadWrite, ReadError,
                                 TransferReason::Read},
                    TFailureCase{"ReadEioLater", Read, 2, EIO, true, TCopyWay::ReadWrite, ReadError,
                                 TransferReason::Read},
                    // every byte is there, but the read that would have found the end failed
                    TFailureCase{"RangeEioAtTheEnd", CopyFileRange, 5, EIO, false,
                                 TCopyWay::CopyFileRange, ReadError, TransferReason::Read},
                    TFailureCase{"ReadEioAtTheEnd", Read, 5, EIO, true, TCopyWay::ReadWrite,
                                 ReadError, TransferReason::Read},
                    // the source seems to end before its size, and nothing says it changed
                    TFailureCase{"ReadEndsEarly", Read, 2, 0, true, TCopyWay::ReadWrite, ReadError,
                                 TransferReason::SizeChanged},
                    TFailureCase{"WriteEnospcFirst", Write, 0, ENOSPC, true, TCopyWay::ReadWrite,
                                 WriteError, TransferReason::Write},
                    TFailureCase{"WriteEioLater", Write, 2, EIO, true, TCopyWay::ReadWrite,
                                 WriteError, TransferReason::Write}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
