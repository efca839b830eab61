// "-continue" through a queue that a folder's walk made: the copy is the source's tree.
#include "ProgramRun.h"
#include "WalkedQueue.h"
#include "support/FolderTreeFixture.h"

namespace {

// Queues a fixture's folder tree straight into the test's store, runs "-continue" with no display
// and checks that the copy matches, the queue is empty and the folder's own record is gone.
class FolderContinueTest : public ProgramRun {
protected:
    void SetUp() override { SetSetting("AutoCloseWindow", 1); }

    void QueueTree(const FolderTreeFixture& tree) {
        // This call works inside the test process, which lacks the settings in Environment, so the
        // store's path is spelled out.
        ASSERT_EQ(StoreWalkedFolder(tree.Source(), tree.Into(),
                                    Dir.File("config") + "/netcarry/registry.sqlite3"),
                  7);
    }
};

TEST_F(FolderContinueTest, CopiesTheTreeUnattended) {
    FolderTreeFixture tree;
    QueueTree(tree);
    Environment.remove("DISPLAY");
    Environment.remove("WAYLAND_DISPLAY");
    Start({"-continue"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitCode, 0) << Err;
    EXPECT_EQ(tree.Differences(), QString()) << Err;
    EXPECT_EQ(RegGet(QueueKey, "InFile0"), "");
    EXPECT_EQ(RegGet("\\Software\\Quellvane\\Netcarry\\Folder Copies", "Source0"), "")
        << "a folder whose last file is done is forgotten";
}

} // namespace
