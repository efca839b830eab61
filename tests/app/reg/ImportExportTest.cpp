#include "ToolTest.h"

#include <fstream>

namespace {

const std::string Header = "Windows Registry Editor Version 5.00\n\n";

} // namespace

TEST_F(ToolTest, ExportWritesRegeditText) {
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "SaveToPath", "REG_SZ", "C:\\Загрузки\\\"x\""});
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "ResumeTime", "REG_DWORD", "10"});
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "SpeedLimit", "REG_DWORD", "-102400"});
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "Path", "REG_EXPAND_SZ", "%HOME%"});
    Ok({"set", "\\Software\\Quellvane\\Netcarry\\File Queue", "", "REG_BINARY", "0102"});
    EXPECT_EQ(Ok({"export", "\\software\\quellvane\\netcarry"}),
              Header + "[HKEY_CURRENT_USER\\Software\\Quellvane\\Netcarry]\n"
                       "\"Path\"=hex(2):25,48,4f,4d,45,25,00\n"
                       "\"ResumeTime\"=dword:0000000a\n"
                       "\"SaveToPath\"=\"C:\\\\Загрузки\\\\\\\"x\\\"\"\n"
                       "\"SpeedLimit\"=dword:fffe7000\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Quellvane\\Netcarry\\File Queue]\n"
                       "@=hex:01,02\n"
                       "\n");
}

// Whatever the store holds comes back byte for byte through an export and an import into an
// empty store, also data that the quoted form cannot carry.
TEST_F(ToolTest, ExportImportedIntoAnEmptyStoreGivesTheSameStore) {
    Ok({"set", "\\", "AtRoot", "REG_DWORD", "1"});
    Ok({"set", "\\Программа", "Имя", "REG_SZ", "значение"});
    Ok({"set", "\\Программа", "Long", "REG_BINARY", std::string(300, 'a')});
    Ok({"set", "\\Программа\\Sub", "Quoted", "REG_SZ", "a \"b\" \\c\\"});
    const std::string nonText = Header + "[HKEY_CURRENT_USER\\Odd]\n"
                                         "\"NoZero\"=hex(1):61,62\n"
                                         "\"Inner\"=hex(1):61,00,62,00\n"
                                         "\"Lines\"=hex(1):61,0a,62,00\n"
                                         "\"NotUtf8\"=hex(1):ff,00\n"
                                         "\"Short\"=hex(4):01,02,03\n"
                                         "\"Empty\"=hex:\n"
                                         "\"NoData\"=hex(2):\n";
    Ok({"import", "-"}, nonText);
    Ok({"set", "\\Empty\\Deeper", "X", "REG_SZ", "x"});
    Ok({"delete", "\\Empty\\Deeper", "X"});
    const std::string exported = Ok({"export"});

    StorePath = Dir.File("copy.sqlite3");
    Ok({"import", "-"}, exported);
    EXPECT_EQ(Ok({"export"}), exported);
    EXPECT_EQ(Ok({"get", "\\Odd", "Short"}), "hex(4):01,02,03\n");
    EXPECT_EQ(Ok({"get", "\\Odd", "Inner"}), "a\n");
    EXPECT_EQ(Ok({"list", "\\Empty"}), "Deeper\\\n");
}

TEST_F(ToolTest, ImportAppliesDeletionsAndContinuedHexLines) {
    Ok({"set", "\\Software\\Old\\Sub", "X", "REG_SZ", "x"});
    Ok({"set", "\\Software\\Keep", "Gone", "REG_SZ", "x"});
    Ok({"set", "\\Software\\Keep", "Stays", "REG_SZ", "x"});
    const std::string file = Dir.File("changes.reg");
    std::ofstream(file) << "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                           "; made by hand\r\n"
                           "[-HKEY_CURRENT_USER\\Software\\Old]\r\n\r\n"
                           "[hkey_current_user\\Software\\Keep]\r\n"
                           "\"Gone\"=-\r\n"
                           "\"NeverWas\"=-\r\n"
                           "\"Data\" = hex:01,02,\\\r\n"
                           "  03,04\r\n"
                           "\"Count\"=dword:A\r\n";
    EXPECT_EQ(Ok({"import", file}), "");
    EXPECT_EQ(Ok({"list", "\\Software"}), "Keep\\\n");
    EXPECT_EQ(Ok({"list", "\\Software\\Keep"}), "Count\tREG_DWORD\t10\n"
                                                "Data\tREG_BINARY\t01020304\n"
                                                "Stays\tREG_SZ\tx\n");
}

struct MalformedCase {
    const char* Description;
    std::string Text;
    int Line;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.Description;
}

class MalformedTest : public ToolTest, public ::testing::WithParamInterface<MalformedCase> {};

// A text with one bad line is refused with that line's number, and nothing of it is applied,
// not even the lines before.
TEST_P(MalformedTest, IsRefusedWithItsLineAndNothingApplied) {
    const MalformedCase& c = GetParam();
    Ok({"set", "\\Before", "Value", "REG_SZ", "old"});
    const std::string before = Ok({"export"});
    const std::string text =
        "[HKEY_CURRENT_USER\\Before]\n\"Value\"=\"new\"\n[-HKEY_CURRENT_USER\\Before]\n" + c.Text;
    const ToolRun run = Run({"import", "-"}, c.Line == 1 ? c.Text : Header + text);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("line " + std::to_string(c.Line) + ":"), std::string::npos) << run.Err;
    EXPECT_EQ(Ok({"export"}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedTest,
    ::testing::Values(
        MalformedCase{"no header", "[HKEY_CURRENT_USER\\A]\n", 1},
        MalformedCase{"old header", "REGEDIT4\n", 1},
        MalformedCase{"other hive", "[HKEY_LOCAL_MACHINE\\A]\n", 6},
        MalformedCase{"open section", "[HKEY_CURRENT_USER\\A\n", 6},
        MalformedCase{"empty key name", "[HKEY_CURRENT_USER\\A\\\\B]\n", 6},
        MalformedCase{"root deleted", "[-HKEY_CURRENT_USER]\n", 6},
        MalformedCase{"value under a deleted key", "\"X\"=\"y\"\n", 6},
        MalformedCase{"unquoted name", "[HKEY_CURRENT_USER\\A]\nX=\"y\"\n", 7},
        MalformedCase{"unknown escape", "[HKEY_CURRENT_USER\\A]\n\"X\"=\"a\\nb\"\n", 7},
        MalformedCase{"unterminated text", "[HKEY_CURRENT_USER\\A]\n\"X\"=\"abc\n", 7},
        MalformedCase{"text and more", "[HKEY_CURRENT_USER\\A]\n\"X\"=\"a\" \"b\"\n", 7},
        MalformedCase{"dword too long", "[HKEY_CURRENT_USER\\A]\n\"X\"=dword:123456789\n", 7},
        MalformedCase{"dword not hex", "[HKEY_CURRENT_USER\\A]\n\"X\"=dword:12g\n", 7},
        MalformedCase{"odd hex", "[HKEY_CURRENT_USER\\A]\n\"X\"=hex:0,1\n", 7},
        MalformedCase{"multi-string", "[HKEY_CURRENT_USER\\A]\n\"X\"=hex(7):00,00\n", 7},
        MalformedCase{"continued bad hex", "[HKEY_CURRENT_USER\\A]\n\"X\"=hex:01,\\\n  zz\n", 7},
        MalformedCase{"no equals", "[HKEY_CURRENT_USER\\A]\n\"X\" \"y\"\n", 7},
        MalformedCase{"no data kind", "[HKEY_CURRENT_USER\\A]\n\"X\"=12\n", 7}));
