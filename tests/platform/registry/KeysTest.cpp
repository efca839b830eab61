/*
 * Checks how a TRegistry finds, creates, lists and deletes keys in a temporary store, and what
 * becomes of its current key. A path that begins with a backslash starts at the root, another one
 * goes on from the current key. Where a change has to be in the file, a second registry from
 * Open() reads or makes it, so the writer's own memory cannot satisfy the check.
 */
#include "StoreFixture.h"
#include "platform/registry/RegistryError.h"

#include <algorithm>
#include <vector>

using Names = std::vector<std::string>;

struct CaseCase {
    const char* WrittenKey;
    const char* OpenedKey;
    const char* WrittenName;
    const char* ReadName;
};

void PrintTo(const CaseCase& c, std::ostream* out) {
    *out << c.WrittenKey;
}

class NameCaseTest : public StoreTest, public ::testing::WithParamInterface<CaseCase> {};

// Names compare without regard to case in every script, and keep the case they were written with.
TEST_P(NameCaseTest, NamesCompareWithoutCaseAndKeepTheirCase) {
    const CaseCase& c = GetParam();
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey(c.WrittenKey, true));
    registry->WriteString(c.WrittenName, "first");

    auto other = Open();
    ASSERT_TRUE(other->OpenKey(c.OpenedKey, false));
    // The path comes from the stored names, not from the argument: opened as \SOFTWARE\quellvane,
    // the key still reports \Software\Quellvane.
    EXPECT_EQ(other->CurrentPath(), c.WrittenKey);
    EXPECT_TRUE(other->ValueExists(c.ReadName));
    EXPECT_EQ(other->ReadString(c.ReadName), "first");
    other->WriteString(c.ReadName, "second");
    // Writing under the other spelling changes the existing value. A second entry, or the new
    // spelling in the list, would fail here.
    EXPECT_EQ(other->GetValueNames(), Names{c.WrittenName});

    ASSERT_TRUE(registry->OpenKey(c.WrittenKey, false));
    EXPECT_EQ(registry->ReadString(c.WrittenName), "second");
    EXPECT_TRUE(registry->DeleteValue(c.ReadName));
    EXPECT_FALSE(registry->ValueExists(c.WrittenName));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, NameCaseTest,
    ::testing::Values(CaseCase{"\\Software\\Quellvane", "\\SOFTWARE\\quellvane", "AutoSave",
                               "autosave"},
                      CaseCase{"\\Программа\\Очередь", "\\ПРОГРАММА\\очередь", "Путь", "ПУТЬ"},
                      CaseCase{"\\Ελλάδα", "\\ΕΛΛΆΔΑ", "Όνομα", "όνομα"}));

TEST_F(StoreTest, OpenKeyCreatesOnlyWhenAskedAndGoesOnFromTheCurrentKey) {
    auto registry = Open();
    EXPECT_EQ(registry->CurrentPath(), "\\");
    EXPECT_FALSE(registry->OpenKey("\\Software\\Quellvane\\Netcarry", false));
    // A failed open leaves no current key, not the root that was current before it.
    EXPECT_FALSE(registry->HasCurrentKey());
    EXPECT_FALSE(registry->KeyExists("\\Software"));

    ASSERT_TRUE(registry->OpenKey("\\Software\\Quellvane\\Netcarry\\", true));
    EXPECT_TRUE(registry->KeyExists("\\software"));
    EXPECT_TRUE(registry->KeyExists("\\Software\\Quellvane"));
    ASSERT_TRUE(registry->OpenKey("File Queue", true));
    // The backslash that ended the earlier path is dropped, or a doubled one would show here.
    EXPECT_EQ(registry->CurrentPath(), "\\Software\\Quellvane\\Netcarry\\File Queue");
    ASSERT_TRUE(registry->OpenKey("\\Software", false));
    EXPECT_EQ(registry->GetKeyNames(), Names{"Quellvane"});
    ASSERT_TRUE(registry->OpenKey("\\", false));
    EXPECT_EQ(registry->GetKeyNames(), Names{"Software"});
}

TEST_F(StoreTest, InvalidKeyNamesAreRefused) {
    auto registry = Open();
    // An empty part between two backslashes, a control character, and a byte that is not valid
    // UTF-8.
    for (const char* key : {"\\a\\\\b", "\\a\tb", "\\bad\xff"}) {
        EXPECT_THROW(registry->OpenKey(key, true), RegistryError) << key;
    }
    EXPECT_EQ(registry->GetKeyNames(), Names{});
}

// A deleted key takes its whole subtree and nothing beside it, even a key whose name begins the
// same.
TEST_F(StoreTest, DeleteKeyRemovesTheSubtreeOnly) {
    auto registry = Open();
    // The neighbours test the edges of a prefix match on \A\B. "BC" only continues the name, "]"
    // is the character right after the backslash in ASCII, and the space sorts before it.
    for (const char* key : {"\\A\\B\\C\\D", "\\A\\BC", "\\A\\B]", "\\A\\B "}) {
        ASSERT_TRUE(registry->OpenKey(key, true));
        registry->WriteInteger("Value", 1);
    }
    ASSERT_TRUE(registry->OpenKey("\\A\\B", false));
    registry->WriteInteger("Own", 2);

    EXPECT_TRUE(registry->DeleteKey("\\a\\b"));
    EXPECT_FALSE(registry->HasCurrentKey());
    EXPECT_FALSE(registry->DeleteKey("\\A\\B"));
    EXPECT_FALSE(registry->DeleteKey("\\"));

    auto other = Open();
    EXPECT_FALSE(other->KeyExists("\\A\\B\\C"));
    ASSERT_TRUE(other->OpenKey("\\A", false));
    // This order fits names compared in lower case: space is 0x20, "]" is 0x5D and "c" is 0x63. By
    // the bytes as written, "BC" with 0x43 would come before "B]".
    EXPECT_EQ(other->GetKeyNames(), (Names{"B ", "B]", "BC"}));
    ASSERT_TRUE(other->OpenKey("BC", false));
    EXPECT_EQ(other->ReadInteger("Value"), 1);
    ASSERT_TRUE(other->OpenKey("\\A\\B", true));
    // The key made again must not find the old value "Own".
    EXPECT_EQ(other->GetValueNames(), Names{});
}

// Without an open key nothing is found and every write fails naming its value.
TEST_F(StoreTest, WritesFailWhenTheCurrentKeyIsGone) {
    auto registry = Open();
    ASSERT_TRUE(registry->OpenKey("\\Gone", true));
    auto other = Open();
    ASSERT_TRUE(other->DeleteKey("\\Gone"));

    EXPECT_FALSE(registry->ValueExists("X"));
    try {
        registry->WriteString("SaveToPath", "x");
        FAIL() << "the write went through";
    } catch (const RegistryError& error) {
        EXPECT_NE(std::string(error.what()).find("'SaveToPath'"), std::string::npos)
            << error.what();
    }
    // The failed write must not bring the deleted key back.
    EXPECT_FALSE(other->KeyExists("\\Gone"));
}
