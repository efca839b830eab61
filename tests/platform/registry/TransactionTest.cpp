#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/registry/RegistryTransaction.h"

TEST_F(StoreTest, GroupCommitsAtItsEndAlsoWhenAnErrorEndsIt) {
    auto registry = Open();
    auto other = Open();
    try {
        RegistryTransaction group(*registry);
        ASSERT_TRUE(registry->OpenKey("\\Software\\Queue", true));
        registry->WriteString("InFile0", "/src/a");
        {
            RegistryTransaction inner(*registry);
            registry->WriteString("OutFile0", "/dst/a");
        }
        EXPECT_FALSE(other->KeyExists("\\Software\\Queue")) << "seen before the group ended";
        registry->ReadInteger("InFile0");
        FAIL() << "a text was read as an integer";
    } catch (const RegistryError& error) {
        EXPECT_STREQ(error.what(), "Invalid data type for 'InFile0'");
    }
    ASSERT_TRUE(other->OpenKey("\\Software\\Queue", false));
    EXPECT_EQ(other->ReadString("InFile0"), "/src/a");
    EXPECT_EQ(other->ReadString("OutFile0"), "/dst/a");
}

// Within a group a value may be deleted and written again; only what differs in the end reaches
// the file, and everything that differs does.
struct RewriteCase {
    const char* Description;
    const char* Name;
    RegValue Written;
};

void PrintTo(const RewriteCase& c, std::ostream* out) {
    *out << c.Description;
}

class RewriteTest : public StoreTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteTest, DeleteAndWriteAgainStoresTheLastWrite) {
    const RewriteCase& c = GetParam();
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\Q", true));
    registry->WriteString("InFile0", "/src/a");
    {
        RegistryTransaction group(*registry);
        ASSERT_TRUE(registry->DeleteValue("InFile0"));
        registry->WriteValue(c.Name, c.Written);
    }
    auto other = Open();
    ASSERT_TRUE(other->OpenKey("\\Q", false));
    EXPECT_EQ(other->GetValueNames(), std::vector<std::string>{c.Name});
    EXPECT_EQ(other->ReadValue("InFile0"), c.Written);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, RewriteTest,
    ::testing::Values(RewriteCase{"same", "InFile0", {RegDataType::Sz, TextData("/src/a")}},
                      RewriteCase{"other_data", "InFile0", {RegDataType::Sz, TextData("/src/b")}},
                      RewriteCase{
                          "other_type", "InFile0", {RegDataType::ExpandSz, TextData("/src/a")}},
                      RewriteCase{"other_case", "INFILE0", {RegDataType::Sz, TextData("/src/a")}}),
    [](const auto& info) { return std::string(info.param.Description); });

// What another connection commits is seen by the next operation, also for a key already read.
TEST_F(StoreTest, ChangesOfAnotherCopyAreSeen) {
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\K", true));
    registry->WriteInteger("PlayErrorSound", 0);
    EXPECT_EQ(registry->ReadInteger("PlayErrorSound"), 0);

    auto other = Open();
    ASSERT_TRUE(other->OpenKey("\\k", false));
    other->WriteInteger("PlayErrorSound", 1);
    other->WriteString("New", "v");

    EXPECT_EQ(registry->ReadInteger("PlayErrorSound"), 1);
    EXPECT_EQ(registry->ReadString("New"), "v");
    registry->WriteInteger("PlayErrorSound", 2);
    EXPECT_EQ(other->ReadInteger("PlayErrorSound"), 2);
}

// A snapshot reads one state while another copy saves, without waiting for it; it writes nothing.
TEST_F(StoreTest, ASnapshotSeesOneStateAndRefusesWrites) {
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\Q", true));
    registry->WriteString("InFile0", "/src/a");
    registry->WriteString("InFile1", "/src/b");
    auto other = Open();
    ASSERT_TRUE(other->OpenKey("\\Q", false));
    {
        RegistrySnapshot snapshot(*registry);
        EXPECT_EQ(registry->ReadString("InFile0"), "/src/a");
        {
            RegistryTransaction save(*other);
            other->DeleteValue("InFile1");
            other->WriteString("InFile0", "/src/c");
        }
        EXPECT_EQ(registry->GetValueNames(), (std::vector<std::string>{"InFile0", "InFile1"}));
        EXPECT_EQ(registry->ReadString("InFile1"), "/src/b");
        EXPECT_THROW(registry->WriteString("InFile2", "/src/d"), RegistryError);
        EXPECT_THROW(registry->DeleteValue("InFile0"), RegistryError);
        EXPECT_FALSE(registry->OpenKey("\\New", true));
        ASSERT_TRUE(registry->OpenKey("\\Q", false));
    }
    EXPECT_EQ(registry->GetValueNames(), std::vector<std::string>{"InFile0"});
    EXPECT_EQ(registry->ReadString("InFile0"), "/src/c");
    EXPECT_FALSE(other->KeyExists("\\New"));
}
