// Folder walks into the fixture's share whose daemon is stopped: each ends within the limit of
// one listing, with what it found and the folder that did not answer named.
#include "queue/FolderWalk.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class FolderWalkBesideHungMount : public ::testing::Test {
protected:
    void SetUp() override {
        if (Mount.isEmpty()) {
            GTEST_SKIP() << "not run inside the hung-mount fixture";
        }
    }

    // Walks `folder` into a fresh folder; how it ended and how long it took.
    std::pair<WalkOutcome, qint64> Walk(const QByteArray& folder) {
        FolderWalk walk(folder, QByteArray::fromStdString(Into.Path().string()) + '/');
        WalkOutcome outcome;
        QEventLoop loop;
        QObject::connect(&walk, &FolderWalk::Ended, [&](const WalkOutcome& ended) {
            outcome = ended;
            loop.quit();
        });
        QTimer::singleShot(30s, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        walk.Start(1000ms);
        loop.exec();
        return {outcome, clock.elapsed()};
    }

    const QByteArray Mount = qgetenv("NETCARRY_HUNG_MOUNT");
    const QByteArray Source = qgetenv("NETCARRY_HUNG_SOURCE");
    TempDir Into;
};

TEST_F(FolderWalkBesideHungMount, TheShareItselfEndsInTime) {
    const auto [outcome, elapsed] = Walk(Mount);
    EXPECT_EQ(outcome.End, WalkEnd::NotAnswering);
    EXPECT_EQ(outcome.SilentFolder, Mount);
    EXPECT_EQ(outcome.Found.Files, 0);
    EXPECT_LT(elapsed, 3000);
}

// The folder holding the share: the share is a mount point, named without being looked at, and
// its listing is the one that does not answer; what was found before it stays found.
TEST_F(FolderWalkBesideHungMount, AFolderHoldingTheShareEndsInTime) {
    const QByteArray root = Mount.left(Mount.lastIndexOf('/'));
    const auto [outcome, elapsed] = Walk(root);
    EXPECT_EQ(outcome.End, WalkEnd::NotAnswering);
    EXPECT_EQ(outcome.SilentFolder, Mount);
    EXPECT_LT(elapsed, 3000);
}

// The answering folder behind the share walks as any other.
TEST_F(FolderWalkBesideHungMount, TheFolderBehindItAnswers) {
    const auto [outcome, elapsed] = Walk(Source);
    EXPECT_EQ(outcome.End, WalkEnd::Done);
    EXPECT_EQ(outcome.Found.Files, 1);
    EXPECT_EQ(outcome.Found.Bytes, 4096);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
