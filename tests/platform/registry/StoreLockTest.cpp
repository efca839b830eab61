// The queue's owner: one process at a time holds the lock beside the store.
#include "platform/registry/StoreLock.h"

#include "StoreFixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class StoreLockTest : public StoreTest {};

} // namespace

TEST_F(StoreLockTest, OneHolderAtATimeAndTheNextAfterIt) {
    const std::string store = Dir.File("made/on/demand/registry.sqlite3");
    {
        const StoreLock first = StoreLock::Take(store);
        ASSERT_TRUE(first.Held()) << first.Failure();
        EXPECT_EQ(Mode(Dir.File("made/on/demand")), 0700u);
        EXPECT_EQ(Mode(StoreLock::LockPath(store)), 0600u);
        // A second open of the file is a second owner, also inside one process.
        const StoreLock second = StoreLock::Take(store);
        EXPECT_EQ(second.Status(), StoreLock::State::HeldElsewhere);
        EXPECT_EQ(second.Failure(), "");
        // Moving keeps the lock: the program hands it to the window.
        StoreLock moved = StoreLock::Take(store);
        moved = StoreLock::Take(Dir.File("other/registry.sqlite3"));
        EXPECT_TRUE(moved.Held());
    }
    EXPECT_TRUE(StoreLock::Take(store).Held()); // the file left behind blocks nothing
}

// The kernel lets the lock go with its process, however it ends.
TEST_F(StoreLockTest, AKilledHolderLeavesNothingHeld) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const StoreLock lock = StoreLock::Take(StorePath);
        const char byte = lock.Held() ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_EQ(StoreLock::Take(StorePath).Status(), StoreLock::State::HeldElsewhere);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(StoreLock::Take(StorePath).Held());
    ::close(ready[0]);
    ::close(ready[1]);
}

// The store's values stay open to every process while the queue has its owner: that is how
// netcarry-reg works beside a running program.
TEST_F(StoreLockTest, TheStoreStaysOpenBesideTheOwner) {
    const StoreLock owner = StoreLock::Take(StorePath);
    ASSERT_TRUE(owner.Held());
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\Software", true));
    registry->WriteInteger("Beside", 1);
    EXPECT_EQ(registry->ReadInteger("Beside"), 1);
}

TEST_F(StoreLockTest, ALockFileThatCannotBeUsedIsAFailureNamingIt) {
    std::filesystem::create_symlink(Dir.File("elsewhere"), StoreLock::LockPath(StorePath));
    const StoreLock lock = StoreLock::Take(StorePath);
    EXPECT_EQ(lock.Status(), StoreLock::State::Failed);
    EXPECT_NE(lock.Failure().find(StoreLock::LockPath(StorePath)), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Dir.File("elsewhere"))); // a link is never followed
}
