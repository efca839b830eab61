// "-continue" through a queue that a folder's walk made: the copy is the source's tree.
#include "ProgramRun.h"
#include "format/SizeTimeText.h"
#include "platform/registry/Registry.h"
#include "queue/FolderCopies.h"
#include "queue/FolderWalk.h"
#include "support/FolderTreeFixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

class FolderContinueTest : public ProgramRun {
protected:
    void SetUp() override { SetSetting("AutoCloseWindow", 1); }

    // Walks the tree as the window does and stores what it found: the files as entries, the
    // folder beside them.
    void QueueTree(const FolderTreeFixture& tree) {
        int argc = 1;
        char name[] = "e2e";
        char* argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        TRegistry store(Dir.File("config") + "/netcarry/registry.sqlite3");
        FolderWalk walk(tree.Source(), tree.Into());
        int n = 0;
        QEventLoop loop;
        QObject::connect(
            &walk, &FolderWalk::Found, [&](const QList<WalkedFile>& files, const WalkCount&) {
                store.OpenKey(QueueKey, true);
                for (const WalkedFile& file : files) {
                    const std::string index = std::to_string(n++);
                    store.WriteStringBytes("InFile" + index, file.Source);
                    store.WriteStringBytes("OutFile" + index, file.Target);
                    store.WriteString("SizeFile" + index, FormatSize(file.Size).toStdString());
                }
            });
        QObject::connect(&walk, &FolderWalk::Ended, &loop, &QEventLoop::quit);
        QTimer::singleShot(20s, &loop, &QEventLoop::quit);
        SaveFolderCopies(store, {{walk.SourceRoot(), walk.TargetRoot()}});
        walk.Start();
        loop.exec();
        ASSERT_EQ(n, 7);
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
