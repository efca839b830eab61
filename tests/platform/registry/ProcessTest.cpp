// Several processes on one store: a killed one and two writing at once.
#include "StoreFixture.h"
#include "platform/registry/RegistryTransaction.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a child process; its return value is the child's exit status.
template <class Body> pid_t Spawn(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void Signal(int fd) {
    const char byte = 1;
    (void)!::write(fd, &byte, 1);
}

bool AwaitSignal(int fd) {
    char byte = 0;
    return ::read(fd, &byte, 1) == 1;
}

constexpr int ValuesPerGroup = 2000;

} // namespace

// A process killed inside a group leaves the store as it was before the group, even after the
// group has deleted a key and made another in the file.
TEST_F(StoreTest, KilledInsideAGroupLeavesTheOldState) {
    {
        auto registry = Open();
        ASSERT_TRUE(registry->OpenKey("\\Old", true));
        registry->WriteString("Kept", "yes");
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = Spawn([&] {
        TRegistry registry(StorePath);
        RegistryTransaction group(registry);
        registry.DeleteKey("\\Old");
        registry.OpenKey("\\New", true);
        registry.WriteString("Half", "done");
        Signal(pipeFds[1]);
        ::pause();
        return 0;
    });
    ASSERT_TRUE(AwaitSignal(pipeFds[0]));
    ::kill(child, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(WaitFor(child)));

    auto registry = Open();
    EXPECT_FALSE(registry->KeyExists("\\New"));
    ASSERT_TRUE(registry->OpenKey("\\Old", false));
    EXPECT_EQ(registry->ReadString("Kept"), "yes");
}

// A process killed while it commits group after group: every value holds the same round, never a
// part of a round.
TEST_F(StoreTest, KilledWhileCommittingLeavesAWholeGroup) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = Spawn([&] {
        TRegistry registry(StorePath);
        for (int round = 0;; ++round) {
            {
                RegistryTransaction group(registry);
                registry.OpenKey("\\Queue", true);
                for (int n = 0; n < ValuesPerGroup; ++n) {
                    registry.WriteString("InFile" + std::to_string(n), std::to_string(round));
                }
            }
            Signal(pipeFds[1]);
        }
        return 0;
    });
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(AwaitSignal(pipeFds[0]));
    }
    ::kill(child, SIGKILL);
    WaitFor(child);

    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\Queue", false));
    const std::string round = registry->ReadString("InFile0");
    EXPECT_GE(std::stoi(round), 2);
    for (int n = 0; n < ValuesPerGroup; ++n) {
        ASSERT_EQ(registry->ReadString("InFile" + std::to_string(n)), round) << "InFile" << n;
    }
}

// Two copies writing at the same time wait for each other instead of failing.
TEST_F(StoreTest, TwoProcessesWriteAtOnce) {
    { Open(); } // both children find the store made
    auto writer = [&](const std::string& key) {
        return [this, key] {
            TRegistry registry(StorePath);
            for (int n = 0; n < 100; ++n) {
                RegistryTransaction group(registry);
                registry.OpenKey("\\" + key, true);
                registry.WriteInteger("Value" + std::to_string(n), n);
                registry.OpenKey("\\Shared", true);
                registry.WriteString("Last", key);
            }
            return 0;
        };
    };
    const pid_t first = Spawn(writer("First"));
    const pid_t second = Spawn(writer("Second"));
    const int firstStatus = WaitFor(first);
    const int secondStatus = WaitFor(second);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    ASSERT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);

    auto registry = Open();
    for (const char* key : {"\\First", "\\Second"}) {
        ASSERT_TRUE(registry->OpenKey(key, false));
        EXPECT_EQ(registry->GetValueNames().size(), 100u);
        EXPECT_EQ(registry->ReadInteger("Value99"), 99);
    }
    ASSERT_TRUE(registry->OpenKey("\\Shared", false));
    const std::string last = registry->ReadString("Last");
    EXPECT_TRUE(last == "First" || last == "Second") << last;
}
