// A change of the stored queue made with the tool drops the program's count of finished entries,
// which was written for the entries as they stood.
#include "ToolFixture.h"

namespace {

const std::string Settings = "\\Software\\Quellvane\\Netcarry";
const std::string Queue = Settings + "\\File Queue";
const std::string Header = "Windows Registry Editor Version 5.00\n\n";

struct ChangeCase {
    const char* What;
    std::vector<std::string> Arguments;
    std::string Input; // for import -
    bool CountKept;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.What;
}

class FinishedCountTest : public ToolTest, public ::testing::WithParamInterface<ChangeCase> {};

// As a run of the program that was killed after three files leaves the store.
TEST_P(FinishedCountTest, ChangesUnderTheQueueDropTheCount) {
    const ChangeCase& c = GetParam();
    for (int n = 0; n < 5; ++n) {
        const std::string i = std::to_string(n);
        Ok({"set", Queue, "InFile" + i, "REG_SZ", "/src/" + i});
        Ok({"set", Queue, "OutFile" + i, "REG_SZ", "/in/" + i});
        Ok({"set", Queue, "SizeFile" + i, "REG_SZ", "1б"});
    }
    Ok({"set", Queue + "\\Sub", "Note", "REG_SZ", "x"});
    // One import sets both: a set of either alone drops the other.
    Ok({"import", "-"},
       Header + "[HKEY_CURRENT_USER" + Queue +
           "]\n\"FinishedEntries\"=dword:00000003\n\"FinishedDigest\"=hex:01,02\n");

    EXPECT_EQ(Ok(c.Arguments, c.Input), "");
    const ToolRun count = Run({"get", Queue, "FinishedEntries"});
    const ToolRun digest = Run({"get", Queue, "FinishedDigest"});
    EXPECT_EQ(count.Status == 0, c.CountKept) << count.Out;
    EXPECT_EQ(digest.Status == 0, c.CountKept) << digest.Out;
    EXPECT_EQ(Ok({"get", Queue, "InFile4"}), "/src/4\n") << "nothing else goes";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FinishedCountTest,
    ::testing::Values(
        ChangeCase{"set an entry", {"set", Queue, "InFile0", "REG_SZ", "/src/other"}, "", false},
        ChangeCase{"set in other letters",
                   {"set", "software\\QUELLVANE\\netcarry\\file queue", "X", "REG_DWORD", "1"},
                   "",
                   false},
        ChangeCase{"set below the queue", {"set", Queue + "\\Sub", "N", "REG_SZ", "y"}, "", false},
        ChangeCase{"delete an entry's value", {"delete", Queue, "SizeFile1"}, "", false},
        ChangeCase{"delete a key below the queue", {"delete", Queue + "\\Sub"}, "", false},
        // An export taken before the killed run, imported again over the store.
        ChangeCase{"import of the queue",
                   {"import", "-"},
                   Header + "[HKEY_CURRENT_USER" + Queue + "]\n\"InFile0\"=\"/src/0\"\n",
                   false},
        ChangeCase{"import that sets the count itself",
                   {"import", "-"},
                   Header + "[HKEY_CURRENT_USER" + Queue +
                       "]\n\"FinishedEntries\"=dword:00000003\n\"FinishedDigest\"=hex:01,02\n",
                   true},
        ChangeCase{
            "set of the settings", {"set", Settings, "AutoSave", "REG_DWORD", "1"}, "", true},
        ChangeCase{"import of the settings",
                   {"import", "-"},
                   Header + "[HKEY_CURRENT_USER" + Settings + "]\n\"AutoSave\"=dword:00000001\n",
                   true},
        ChangeCase{"set of a key beside the queue",
                   {"set", Queue + " Old", "InFile0", "REG_SZ", "/x"},
                   "",
                   true}));

} // namespace
