// Failures of the file in the middle of a group: the group's values never reach the file in part,
// the error names a value, and the store goes on working once the cause is gone.
#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryTransaction.h"

#include <csignal>
#include <filesystem>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;

constexpr int GroupSize = 2000;

std::string InFile(int n) {
    return "InFile" + std::to_string(n);
}

// Another copy of the program in the middle of its own save: it holds the write lock.
class HeldWriteLock final {
public:
    explicit HeldWriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &Db);
        sqlite3_exec(Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~HeldWriteLock() {
        sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(Db);
    }
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;

private:
    sqlite3* Db = nullptr;
};

// A full disk for this process: no file may grow past its size now (writes past it fail with
// EFBIG, SIGXFSZ ignored).
class FullDisk final {
public:
    explicit FullDisk(const std::string& path) {
        std::error_code ignored;
        const auto wal = std::filesystem::file_size(path + "-wal", ignored);
        const auto main = std::filesystem::file_size(path, ignored);
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = std::max<rlim_t>(wal == uintmax_t(-1) ? 0 : wal, main) + 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit Saved{};
    void (*OldHandler)(int) = nullptr;
};

struct FailureCase {
    const char* Name;
    // Makes the failure; it lasts while the returned object lives.
    std::shared_ptr<void> (*Cause)(const std::string& path);
    // Parts of the first error's message: the value it names, and the reason.
    const char* Names;
    const char* Reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.Name;
}

class GroupFailureTest : public StoreTest, public ::testing::WithParamInterface<FailureCase> {};

} // namespace

TEST_P(GroupFailureTest, LeavesTheStoreAsBeforeAndTheNextGroupWorks) {
    const FailureCase& c = GetParam();
    StoreOptions quick;
    quick.BusyTimeout = 20ms;
    TRegistry registry(StorePath, quick);
    ASSERT_TRUE(registry.OpenKey("\\Q", true));
    registry.WriteString("Kept", "old");

    std::string error;
    {
        const std::shared_ptr<void> cause = c.Cause(StorePath);
        try {
            RegistryTransaction group(registry);
            for (int n = 0; n < GroupSize; ++n) {
                try {
                    registry.WriteString(InFile(n), std::string(200, 'x'));
                } catch (const RegistryError& failure) {
                    error = error.empty() ? failure.what() : error;
                }
            }
        } catch (const RegistryError& failure) {
            error = error.empty() ? failure.what() : error;
        }
    }
    EXPECT_NE(error.find(c.Names), std::string::npos) << error;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;

    auto other = Open();
    ASSERT_TRUE(other->OpenKey("\\Q", false));
    EXPECT_EQ(other->GetValueNames(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(other->ReadString("Kept"), "old");

    {
        RegistryTransaction next(registry);
        ASSERT_TRUE(registry.OpenKey("\\Q", true));
        registry.WriteString(InFile(0), "/src/a");
        registry.DeleteValue("Kept");
    }
    EXPECT_EQ(other->GetValueNames(), std::vector<std::string>{InFile(0)});
    EXPECT_EQ(other->ReadString(InFile(0)), "/src/a");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, GroupFailureTest,
    ::testing::Values(
        // The group's first operation waits for the write lock, past the busy timeout.
        FailureCase{"AnotherCopyHoldsTheStore",
                    [](const std::string& path) -> std::shared_ptr<void> {
                        return std::make_shared<HeldWriteLock>(path);
                    },
                    "'InFile0'", "locked"},
        // The values are written at the group's end: the commit meets the full disk.
        FailureCase{"TheDiskIsFull",
                    [](const std::string& path) -> std::shared_ptr<void> {
                        return std::make_shared<FullDisk>(path);
                    },
                    "'InFile", "disk"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The timeout is the store's own: a write lock held longer makes an operation fail, not hang.
TEST_F(StoreTest, TheBusyTimeoutBoundsTheWaitForAnotherCopy) {
    { Open(); }
    StoreOptions quick;
    quick.BusyTimeout = 50ms;
    TRegistry registry(StorePath, quick);
    HeldWriteLock lock(StorePath);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(registry.WriteInteger("Value", 1), RegistryError);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 40ms);
    EXPECT_LT(waited, 5s);
}
