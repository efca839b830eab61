/*
 * Checks what opening a store does to the files on disk. A missing or empty file becomes a store,
 * a damaged one is set aside and replaced, and another program's database or an impossible folder
 * leaves the registry closed. The constructor reports the outcome through Available(),
 * OpenFailure() and RecoveryNotice(), so the tests prepare the file first, construct a TRegistry,
 * and then compare these answers and the bytes on disk.
 */
#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> DamagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // A log file moved along with a damaged store is not counted, so one store gives one
        // entry.
        if (name.starts_with("registry.sqlite3.damaged-") && !name.ends_with("-wal")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// A store with a few values, its pages then overwritten in the middle with garbage.
std::string CorruptedStore(const std::string& path) {
    {
        // The registry must be closed before the bytes are read: SQLite copies its write-ahead log
        // into the main file when the last connection closes.
        TRegistry registry(path);
        registry.OpenKey("\\K", true);
        // 300 values of 200 bytes make at least 60000 bytes, well past the 12288 where the damage
        // ends.
        for (int n = 0; n < 300; ++n) {
            registry.WriteString("Value" + std::to_string(n), std::string(200, 'x'));
        }
    }
    std::string bytes = ReadAll(path);
    // Bytes 4096 to 12287 are overwritten. The first 4096 stay, so the file still has its SQLite
    // header and looks like a database until its pages are checked.
    for (size_t i = 4096; i < bytes.size() && i < 3 * 4096; ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    // The damaged bytes are only returned, and the caller puts them in the file. The log and its
    // index are deleted above so that no intact pages remain beside it.
    return bytes;
}

} // namespace

TEST_F(StoreTest, FolderAndFileAreTheUsersAlone) {
    const fs::path folder = Dir.Path() / "config" / "netcarry";
    const std::string path = (folder / "registry.sqlite3").string();
    {
        TRegistry registry(path);
        ASSERT_TRUE(registry.Available()) << registry.OpenFailure();
        registry.WriteInteger("Value", 1);
    }
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(folder.parent_path()), 0700u);
    EXPECT_EQ(Mode(path), 0600u);
    TRegistry again(path);
    again.WriteInteger("Value", 2);
    // Checked while the second registry is still open, because SQLite normally removes the log
    // when the last connection closes.
    EXPECT_EQ(Mode(path + "-wal"), 0600u);
}

TEST_F(StoreTest, DefaultPathFollowsXdgConfigHome) {
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(TRegistry::DefaultPath(), "/tmp/config/netcarry/registry.sqlite3");
    // An empty or relative value counts as if the variable were not set, and the path falls back
    // to .config under HOME.
    for (const char* ignored : {"", "relative/config"}) {
        ::setenv("XDG_CONFIG_HOME", ignored, 1);
        EXPECT_EQ(TRegistry::DefaultPath(), "/home/someone/.config/netcarry/registry.sqlite3");
    }
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(TRegistry::DefaultPath(), "/home/someone/.config/netcarry/registry.sqlite3");
}

struct DamageCase {
    const char* Description;
    // Returns the bytes the damaged file shall hold. It gets the store's path because
    // CorruptedStore builds a real store there first; the other cases ignore it.
    std::string (*Make)(const std::string& path);
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.Description;
}

class DamagedStoreTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

// A damaged file is never written to: it is moved aside under a name with the time, the notice
// names both paths, and a new store takes its place.
TEST_P(DamagedStoreTest, IsMovedAsideAndReplaced) {
    const std::string damaged = GetParam().Make(StorePath);
    WriteAll(StorePath, damaged);

    TRegistry registry(StorePath);
    ASSERT_TRUE(registry.Available()) << registry.OpenFailure();
    const auto copies = DamagedCopies(Dir.Path());
    ASSERT_EQ(copies.size(), 1u);
    // Equal bytes show that nothing was written to the file before it was moved.
    EXPECT_EQ(ReadAll(copies[0]), damaged);
    EXPECT_NE(registry.RecoveryNotice().find("'" + StorePath + "'"), std::string::npos)
        << registry.RecoveryNotice();
    EXPECT_NE(registry.RecoveryNotice().find("'" + copies[0].string() + "'"), std::string::npos);

    // The key has to be created, as the new store takes over nothing from the damaged one.
    ASSERT_TRUE(registry.OpenKey("\\K", true));
    EXPECT_FALSE(registry.ValueExists("Value0"));
    registry.WriteInteger("Fresh", 1);
    TRegistry again(StorePath);
    // The replacement is a sound store, so the next open has nothing to report.
    EXPECT_EQ(again.RecoveryNotice(), "");
    ASSERT_TRUE(again.OpenKey("\\K", false));
    EXPECT_EQ(again.ReadInteger("Fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"NotADatabase", [](const std::string&) { return std::string(5000, 'z'); }},
        DamageCase{"TruncatedHeader",
                   [](const std::string&) {
                       // The 15 letters and the zero byte make SQLite's full 16-byte signature.
                       // With ten more bytes the file has 26, far short of the 100-byte header.
                       // The zero is appended separately because a string made from a literal ends
                       // at the first zero.
                       return std::string("SQLite format 3").append(1, '\0').append(10, '\x7f');
                   }},
        DamageCase{"CorruptedPages", CorruptedStore}),
    [](const auto& info) { return std::string(info.param.Description); });

TEST_F(StoreTest, AnEmptyFileBecomesAStore) {
    // SQLite takes a file of zero bytes as an empty database, so this is not damage and nothing is
    // set aside.
    WriteAll(StorePath, "");
    TRegistry registry(StorePath);
    EXPECT_TRUE(registry.Available());
    EXPECT_EQ(registry.RecoveryNotice(), "");
    EXPECT_TRUE(DamagedCopies(Dir.Path()).empty());
}

// Another program's database is neither moved nor touched; the store stays closed.
TEST_F(StoreTest, AForeignDatabaseIsLeftAlone) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath.c_str(), &db), SQLITE_OK);
    // No application_id is set, so the file keeps SQLite's default of 0 and has only its table to
    // show that it is in use.
    sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    const std::string before = ReadAll(StorePath);

    TRegistry registry(StorePath);
    EXPECT_FALSE(registry.Available());
    EXPECT_NE(registry.OpenFailure().find("another program"), std::string::npos)
        << registry.OpenFailure();
    EXPECT_EQ(ReadAll(StorePath), before);
    EXPECT_TRUE(DamagedCopies(Dir.Path()).empty());
}

// A folder that cannot be made: no keys, no values, and every write fails naming the value and
// the folder.
TEST_F(StoreTest, AStoreThatCannotBeMadeFailsEveryWrite) {
    // A plain file in the folder's place makes creation fail even for root, which permission bits
    // would not.
    WriteAll(Dir.Path() / "config", "a file where the folder should be");
    TRegistry registry((Dir.Path() / "config" / "netcarry" / "registry.sqlite3").string());
    EXPECT_FALSE(registry.Available());
    // Even with creation asked for, a closed store answers false here; only the write below
    // throws.
    EXPECT_FALSE(registry.OpenKey("\\Software\\Quellvane\\Netcarry", true));
    EXPECT_FALSE(registry.ValueExists("SaveToPath"));
    EXPECT_FALSE(registry.DeleteKey("\\Software"));
    try {
        registry.WriteString("SaveToPath", "");
        FAIL() << "the write went through";
    } catch (const RegistryError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("'SaveToPath'"), std::string::npos) << message;
        EXPECT_NE(message.find((Dir.Path() / "config").string()), std::string::npos) << message;
    }
}
