// Whose the store is: the folder and files must be the user's own, and a database that is not
// this program's store is never moved or replaced.
#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A database of another program with many rows, its pages after the first overwritten.
void MakeDamagedDatabase(const std::string& path, int applicationId) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string sql = "PRAGMA application_id = " + std::to_string(applicationId) +
                            "; CREATE TABLE notes(text); WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                            "ALL SELECT i + 1 FROM n WHERE i < 500) INSERT INTO notes SELECT "
                            "printf('%0200d', i) FROM n;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(4096);
    file << std::string(8192, '\x5a');
}

} // namespace

// A folder and files open to others are closed to them, and the store is used as it was.
TEST_F(StoreTest, AStoreOpenToOthersIsClosedToThem) {
    const fs::path folder = Dir.Path() / "netcarry";
    const std::string path = (folder / "registry.sqlite3").string();
    {
        TRegistry registry(path);
        registry.OpenKey("\\K", true);
        registry.WriteString("Kept", "yes");
    }
    fs::permissions(folder, fs::perms::all);
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        if (fs::exists(file)) {
            fs::permissions(file, fs::perms(0666));
        }
    }
    TRegistry registry(path);
    ASSERT_EQ(registry.Status(), StoreStatus::Open) << registry.OpenFailure();
    EXPECT_EQ(Mode(folder), 0700u);
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        if (fs::exists(file)) {
            EXPECT_EQ(Mode(file), 0600u) << file;
        }
    }
    ASSERT_TRUE(registry.OpenKey("\\K", false));
    EXPECT_EQ(registry.ReadString("Kept"), "yes");
}

// What the program needs to run without a store: a status it can test, a message naming the
// folder, and a store that reads nothing and refuses every write.
TEST_F(StoreTest, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the folder to another user";
    }
    const fs::path folder = Dir.Path() / "netcarry";
    const std::string path = (folder / "registry.sqlite3").string();
    {
        TRegistry registry(path);
        registry.OpenKey("\\K", true);
        registry.WriteString("Planted", "/home/victim/.bashrc");
    }
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    const auto before = Names(folder);

    TRegistry registry(path);
    EXPECT_EQ(registry.Status(), StoreStatus::Refused);
    EXPECT_FALSE(registry.Available());
    EXPECT_NE(registry.OpenFailure().find("'" + folder.string() + "'"), std::string::npos)
        << registry.OpenFailure();
    EXPECT_FALSE(registry.OpenKey("\\K", false));
    EXPECT_FALSE(registry.ValueExists("Planted"));
    EXPECT_THROW(registry.WriteString("SaveToPath", "/"), RegistryError);
    EXPECT_EQ(Names(folder), before);
}

struct ForeignCase {
    const char* Name;
    int ApplicationId;
};

void PrintTo(const ForeignCase& c, std::ostream* out) {
    *out << c.Name;
}

class DamagedForeignTest : public StoreTest, public ::testing::WithParamInterface<ForeignCase> {};

// Whether the file is ours is decided before its integrity is checked: another program's damaged
// database stays where it is, untouched, and the store is refused.
TEST_P(DamagedForeignTest, IsLeftAsItIs) {
    MakeDamagedDatabase(StorePath, GetParam().ApplicationId);
    const std::string before = ReadAll(StorePath);

    TRegistry registry(StorePath);
    EXPECT_EQ(registry.Status(), StoreStatus::Refused);
    EXPECT_NE(registry.OpenFailure().find("another program"), std::string::npos)
        << registry.OpenFailure();
    EXPECT_EQ(ReadAll(StorePath), before);
    EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"registry.sqlite3"});
}

INSTANTIATE_TEST_SUITE_P(Databases, DamagedForeignTest,
                         ::testing::Values(ForeignCase{"WithoutApplicationId", 0},
                                           ForeignCase{"WithAnotherApplicationId", 0x12345678}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A file the user names is refused when it is not a store, damaged or not a database at all.
TEST_F(StoreTest, WithoutMovingAsideANonStoreIsRefusedAndKept) {
    for (const std::string& content : {std::string("; my notes\n[x]\n"), std::string(5000, 'z')}) {
        std::ofstream(StorePath, std::ios::binary | std::ios::trunc) << content;
        StoreOptions named;
        named.OwnStore = false;
        TRegistry registry(StorePath, named);
        EXPECT_EQ(registry.Status(), StoreStatus::Refused);
        EXPECT_NE(registry.OpenFailure().find("'" + StorePath + "'"), std::string::npos)
            << registry.OpenFailure();
        EXPECT_EQ(ReadAll(StorePath), content);
        EXPECT_EQ(Names(Dir.Path()), std::vector<std::string>{"registry.sqlite3"});
    }
}
