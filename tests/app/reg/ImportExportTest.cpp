/*
 * Checks the tool's export and import of registry text by running it as a process and comparing
 * what it prints. The tests fill a store with set or import, then read it back through export,
 * list or get. Two round trips point StorePath at a second file halfway, so the exported text is
 * all that passes from one store to the other. The parameterized cases feed broken texts and
 * expect exit status 2, a line number and an unchanged store.
 */
#include "ToolFixture.h"

#include <fstream>

namespace {

const std::string Header = "Windows Registry Editor Version 5.00\n\n";

} // namespace

TEST_F(ToolTest, ExportWritesRegeditText) {
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "SaveToPath", "REG_SZ", "C:\\Загрузки\\\"x\""});
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "ResumeTime", "REG_DWORD", "10"});
    // A negative number goes out as its 32-bit two's complement: 102400 is 0x19000, and
    // 0x100000000 - 0x19000 gives the fffe7000 expected below.
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "SpeedLimit", "REG_DWORD", "-102400"});
    Ok({"set", "\\Software\\Quellvane\\Netcarry", "Path", "REG_EXPAND_SZ", "%HOME%"});
    Ok({"set", "\\Software\\Quellvane\\Netcarry\\File Queue", "", "REG_BINARY", "0102"});
    // The key is asked for in small letters, yet the headings carry the letters it was created
    // with. Values come out by name, not in the order they were set, and the one with an empty
    // name is written as "@".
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
    // Two digits make a byte, so this is 150 bytes of 0xaa.
    Ok({"set", "\\Программа", "Long", "REG_BINARY", std::string(300, 'a')});
    Ok({"set", "\\Программа\\Sub", "Quoted", "REG_SZ", "a \"b\" \\c\\"});
    // hex(1) gives a REG_SZ its raw bytes, so these strings can lack the closing zero, hold one
    // inside, hold a line break or not be UTF-8. "Short" is a number type with three bytes instead
    // of four, and the last two have no data at all.
    const std::string nonText = Header + "[HKEY_CURRENT_USER\\Odd]\n"
                                         "\"NoZero\"=hex(1):61,62\n"
                                         "\"Inner\"=hex(1):61,00,62,00\n"
                                         "\"Lines\"=hex(1):61,0a,62,00\n"
                                         "\"NotUtf8\"=hex(1):ff,00\n"
                                         "\"Short\"=hex(4):01,02,03\n"
                                         "\"Empty\"=hex:\n"
                                         "\"NoData\"=hex(2):\n";
    Ok({"import", "-"}, nonText);
    // Setting a value and deleting it again leaves a key without values, which the export must
    // still mention for the copy to have it.
    Ok({"set", "\\Empty\\Deeper", "X", "REG_SZ", "x"});
    Ok({"delete", "\\Empty\\Deeper", "X"});
    const std::string exported = Ok({"export"});

    // Run reads StorePath at every call, so from here on the commands work on a new store.
    StorePath = Dir.File("copy.sqlite3");
    Ok({"import", "-"}, exported);
    EXPECT_EQ(Ok({"export"}), exported);
    // Three bytes make no dword, so get falls back to the hex form. The text of "Inner" is shown
    // only up to its first zero byte, although the equal exports above prove that the rest came
    // across.
    EXPECT_EQ(Ok({"get", "\\Odd", "Short"}), "hex(4):01,02,03\n");
    EXPECT_EQ(Ok({"get", "\\Odd", "Inner"}), "a\n");
    EXPECT_EQ(Ok({"list", "\\Empty"}), "Deeper\\\n");
}

TEST_F(ToolTest, ImportAppliesDeletionsAndContinuedHexLines) {
    Ok({"set", "\\Software\\Old\\Sub", "X", "REG_SZ", "x"});
    Ok({"set", "\\Software\\Keep", "Gone", "REG_SZ", "x"});
    Ok({"set", "\\Software\\Keep", "Stays", "REG_SZ", "x"});
    const std::string file = Dir.File("changes.reg");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it. The text mixes what import must accept: a byte order mark, CRLF ends, the
    // hive in small letters, deletion of a value that does not exist, blanks around "=" and a
    // dword of fewer than eight digits.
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
    // Counted from 1 over the whole text the tool gets; 1 also tells the test to send Text alone,
    // without Header.
    int Line;
};

// googletest finds this by the argument's type and uses it to show the parameter.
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

// A relative key is taken from the root, as list, get, set and delete take it.
TEST_F(ToolTest, ExportTakesARelativeKeyFromTheRoot) {
    Ok({"set", "\\Software\\A\\B", "X", "REG_DWORD", "1"});
    const std::string absolute = Ok({"export", "\\Software\\A"});
    EXPECT_NE(absolute.find("[HKEY_CURRENT_USER\\Software\\A\\B]"), std::string::npos) << absolute;
    EXPECT_EQ(Ok({"export", "Software\\A"}), absolute);
    EXPECT_EQ(Ok({"export", "software\\a\\"}), absolute);
}

// A comment is one whole line, whatever it ends with; only data goes on after a "\".
TEST_F(ToolTest, ACommentEndingInABackslashIsOneLine) {
    // If the first comment ran on, "Swallowed" would be lost with it; if the indented one did,
    // "Next" would be.
    Ok({"import", "-"}, Header + "[HKEY_CURRENT_USER\\A]\n"
                                 "; path C:\\\n"
                                 "\"Swallowed\"=\"value\"\n"
                                 "  ; indented C:\\\n"
                                 "\"Next\"=dword:00000002\n");
    EXPECT_EQ(Ok({"list", "\\A"}), "Next\tREG_DWORD\t2\nSwallowed\tREG_SZ\tvalue\n");
}

// A text with nothing in it is refused as empty; there is no line to name.
TEST_F(ToolTest, AnEmptyImportTextIsReportedAsEmpty) {
    const std::string file = Dir.File("empty.reg");
    for (const std::string& text : {std::string(), std::string("\n\r\n"),
                                    std::string("\xEF\xBB\xBF"), std::string("; nothing\n")}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        for (const std::string& source : {file, std::string("-")}) {
            const ToolRun run = Run({"import", source}, text);
            EXPECT_EQ(run.Status, 2);
            EXPECT_NE(run.Err.find("empty"), std::string::npos) << run.Err;
            EXPECT_EQ(run.Err.find("line"), std::string::npos) << run.Err;
        }
    }
}

// A file name that is not UTF-8 (from a latin-1 share) goes through set, get, export and import
// byte for byte.
TEST_F(ToolTest, ATextThatIsNotUtf8ComesBackByteForByte) {
    const std::string name = "/src/lat\xe9.bin";
    // The argument reaches the tool as these bytes only through a shell: Qt would re-encode it.
    QProcess shell;
    // The shell gets the tool's path as $0 and the store's as $1, and printf turns octal 351 into
    // the byte 0xe9. Through exec the tool takes the shell's place, so the exit code checked below
    // is the tool's own.
    shell.start("/bin/sh", {"-c",
                            "exec \"$0\" --file \"$1\" set '\\Q' InFile0 REG_SZ \"$(printf "
                            "'/src/lat\\351.bin')\"",
                            NETCARRY_REG_PATH, QString::fromStdString(StorePath)});
    ASSERT_TRUE(shell.waitForFinished(30000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    EXPECT_EQ(Ok({"get", "\\Q", "InFile0"}), name + "\n");
    // The quoted form is given up for hex(1) here, with e9 among the bytes and the closing 00
    // written out.
    const std::string exported = Ok({"export", "\\Q"});
    EXPECT_NE(exported.find("\"InFile0\"=hex(1):2f,73,72,63,2f,6c,61,74,e9,2e,62,69,6e,00"),
              std::string::npos)
        << exported;
    StorePath = Dir.File("copy.sqlite3");
    Ok({"import", "-"}, exported);
    EXPECT_EQ(Ok({"get", "\\Q", "InFile0"}), name + "\n");
    EXPECT_EQ(Ok({"export", "\\Q"}), exported);
}
