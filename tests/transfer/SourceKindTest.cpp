/*
 * Runs jobs on sources that cannot be copied and checks that each ends as a read error whose
 * detail gives the reason and the path. A table of kinds drives one parameterised test, and a
 * separate test leaves the source absent. Both wait through Finish, which also requires that the
 * form heard the outcome exactly once.
 */
#include "TransferFixture.h"

#include <sys/stat.h>

namespace {

struct SourceKind {
    const char* Name;
    // Runs inside the test body, because the folder it fills belongs to the fixture and does not
    // exist when the table is built.
    std::function<std::string(TempDir&)> Make; // answers the source's path
};

void PrintTo(const SourceKind& c, std::ostream* out) {
    *out << c.Name;
}

class SourceKindTest : public TransferTest, public testing::WithParamInterface<SourceKind> {};

// Only a regular file is a source: anything else ends at once as a source that does not open,
// without a start, without touching an existing target, and without blocking.
TEST_P(SourceKindTest, EndsWithReadErrorBeforeTheTargetIsOpened) {
    const std::string source = GetParam().Make(Dir);
    // Seed 1 gives bytes 4, 17, 30 and so on, so a truncated or overwritten target fails the
    // comparison at the end.
    WriteFile(Target(), Pattern(1000, 1));
    auto job =
        TDownloadThread::Create(source, Target(), 131072, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::ReadError);
    EXPECT_TRUE(Form.Starts.empty());
    EXPECT_EQ(job->Detail().Reason, TransferReason::SourceNotFile);
    EXPECT_EQ(job->Detail().Path, source);
    EXPECT_TRUE(ReadFile(Target()) == Pattern(1000, 1)) << "the target is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SourceKindTest,
    testing::Values(SourceKind{"Folder",
                               [](TempDir& dir) {
                                   std::filesystem::create_directory(dir.File("folder"));
                                   return dir.File("folder");
                               }},
                    SourceKind{"Fifo",
                               [](TempDir& dir) {
                                   ::mkfifo(dir.File("fifo").c_str(), 0600);
                                   // No writer ever opens this fifo, so a plain blocking open for
                                   // reading would hang the test.
                                   return dir.File("fifo");
                               }},
                    SourceKind{"Device", [](TempDir&) { return std::string("/dev/null"); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TransferTest, AMissingSourceTellsTheSystemsReasonAndThePath) {
    // Nothing has written source.bin, so the detail must carry the system's ENOENT.
    auto job =
        TDownloadThread::Create(Source(), Target(), 131072, 0, 5, Form, SystemClock(), Options);
    EXPECT_EQ(Finish(job), TransferOutcome::ReadError);
    EXPECT_EQ(job->Detail().Reason, TransferReason::SourceOpen);
    EXPECT_EQ(job->Detail().Error, ENOENT);
    EXPECT_EQ(job->Detail().ErrorText(), "No such file or directory");
    EXPECT_EQ(job->Detail().Path, Source());
}

} // namespace
