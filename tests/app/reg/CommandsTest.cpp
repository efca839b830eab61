/*
 * Runs the registry tool's commands against stores in a temporary folder and checks exit status,
 * stdout, stderr and what is left on disk. Tables of cases drive the round trips, the failures,
 * the listing of odd texts and the files that are no store; plain fixture tests cover listing,
 * deleting and the default store. Tests that name a store themselves set StorePath before running
 * a command, since Run and Ok work on that file, while RunRaw is given its options and environment
 * outright.
 */
#include "ToolFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Stored in this spelling; SetThenGetAndType also asks for it in other letter case.
const std::string Key = "\\Software\\Quellvane\\Netcarry";

// Shown differs from Data where the tool normalises: "00,FF,10" goes in and "00ff10" comes out.
struct SetCase {
    const char* Type;
    const char* Data;
    const char* Shown; // what get prints
};

// An argument as a case's name shows it: an empty one, and one ending in a backslash (which would
// join the name to the next one in CTest's list of the tests), stand in quotes.
std::string Shown(const std::string& argument) {
    // The empty test has to come first, because back() on an empty string is undefined.
    const bool quoted = argument.empty() || argument.back() == '\\';
    return quoted ? "'" + argument + "'" : argument;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of SetCase.
// Without it a case would be printed as raw bytes, here pointer values that tell a reader nothing.
void PrintTo(const SetCase& c, std::ostream* out) {
    *out << c.Type << " " << Shown(c.Data);
}

// WithParamInterface only adds the parameter; the one testing::Test base comes through ToolTest,
// which the unparameterised tests here use as well.
class SetGetTest : public ToolTest, public ::testing::WithParamInterface<SetCase> {};

} // namespace

// The value is written as "Value" and asked for as "value" and "VALUE", so both key and value
// lookup must ignore case.
TEST_P(SetGetTest, SetThenGetAndType) {
    const SetCase& c = GetParam();
    EXPECT_EQ(Ok({"set", Key, "Value", c.Type, c.Data}), "");
    EXPECT_EQ(Ok({"get", Key, "value"}), std::string(c.Shown) + "\n");
    EXPECT_EQ(Ok({"type", "\\software\\QUELLVANE\\netcarry", "VALUE"}), std::string(c.Type) + "\n");
}

// A REG_DWORD is accepted in signed, unsigned or hex form but printed as a signed 32-bit number:
// 4294967295 is 0xFFFFFFFF and reads back as -1, and 0X80000000 as -2147483648.
INSTANTIATE_TEST_SUITE_P(
    Types, SetGetTest,
    ::testing::Values(SetCase{"REG_SZ", "/home/пользователь/\"x\"\\", "/home/пользователь/\"x\"\\"},
                      SetCase{"REG_SZ", "", ""},
                      SetCase{"REG_EXPAND_SZ", "%HOME%/Загрузки", "%HOME%/Загрузки"},
                      SetCase{"REG_DWORD", "1", "1"}, SetCase{"REG_DWORD", "-102400", "-102400"},
                      SetCase{"REG_DWORD", "4294967295", "-1"},
                      SetCase{"REG_DWORD", "0x7fffffff", "2147483647"},
                      SetCase{"REG_DWORD", "0X80000000", "-2147483648"},
                      SetCase{"REG_BINARY", "00,FF,10", "00ff10"}, SetCase{"REG_BINARY", "", ""}));

// Values are set out of order to show that the listing sorts them by name; the trailing backslash
// tells a subkey from a value.
TEST_F(ToolTest, ListShowsValuesThenSubkeys) {
    Ok({"set", Key, "SaveToPath", "REG_SZ", "/tmp/"});
    Ok({"set", Key, "AutoSave", "REG_DWORD", "1"});
    Ok({"set", Key, "Raw", "REG_BINARY", "0a0b"});
    Ok({"set", Key + "\\File Queue", "InFile0", "REG_SZ", "/src/a"});
    EXPECT_EQ(Ok({"list", Key}), "AutoSave\tREG_DWORD\t1\n"
                                 "Raw\tREG_BINARY\t0a0b\n"
                                 "SaveToPath\tREG_SZ\t/tmp/\n"
                                 "File Queue\\\n");
    // Software was never set by itself: storing a value deeper down creates the keys above it, and
    // list goes one level deep.
    EXPECT_EQ(Ok({"list", "\\"}), "Software\\\n");
}

// With a value name delete removes that value, found in any letter case; with a key alone it takes
// the key and everything below it.
TEST_F(ToolTest, DeleteRemovesAValueOrAWholeKey) {
    Ok({"set", Key, "PlayErrorSound", "REG_DWORD", "1"});
    Ok({"set", Key, "AutoSave", "REG_DWORD", "1"});
    Ok({"set", Key + "\\File Queue", "InFile0", "REG_SZ", "/src/a"});
    EXPECT_EQ(Ok({"delete", Key, "playerrorsound"}), "");
    EXPECT_EQ(Ok({"list", Key}), "AutoSave\tREG_DWORD\t1\nFile Queue\\\n");
    EXPECT_EQ(Ok({"delete", "\\Software\\Quellvane"}), "");
    // The parent stays behind as an empty key.
    EXPECT_EQ(Ok({"list", "\\Software"}), "");
}

struct FailureCase {
    std::vector<std::string> Arguments;
    int Status;
    const char* Says; // part of the message on stderr
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    // A case without arguments would otherwise print as nothing at all.
    if (c.Arguments.empty()) {
        *out << "no arguments";
    }
    const char* separator = "";
    for (const auto& argument : c.Arguments) {
        *out << separator << Shown(argument);
        separator = " ";
    }
}

class FailureTest : public ToolTest, public ::testing::WithParamInterface<FailureCase> {};

// Errors go to stderr alone, with 1 for what is missing and 2 for what is not understood, and a
// wrong command line changes nothing.
TEST_P(FailureTest, ReportsOnStderrWithItsStatus) {
    const FailureCase& c = GetParam();
    Ok({"set", Key, "AutoSave", "REG_DWORD", "1"});
    // Taken after one value is stored, so a failed command that dropped or altered it would change
    // the export compared at the end.
    const std::string before = Ok({"export"});
    const ToolRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    EXPECT_EQ(Ok({"export"}), before);
}

// The numbers sit just outside the range: 4294967296 is one above the largest unsigned 32-bit
// value, -2147483649 one below the smallest signed one, and 0x123456789 needs 33 bits. "abc" fails
// because three hex digits do not make whole bytes.
INSTANTIATE_TEST_SUITE_P(
    Commands, FailureTest,
    ::testing::Values(
        FailureCase{{"get", Key, "Missing"}, 1, "'Missing'"},
        FailureCase{{"get", "\\Nowhere", "AutoSave"}, 1, "'\\Nowhere'"},
        FailureCase{{"type", Key, "Missing"}, 1, "'Missing'"},
        FailureCase{{"list", "\\Nowhere"}, 1, "'\\Nowhere'"},
        FailureCase{{"delete", Key, "Missing"}, 1, "'Missing'"},
        FailureCase{{"delete", "\\Nowhere"}, 1, "'\\Nowhere'"},
        FailureCase{{"export", "\\Nowhere"}, 1, "'\\Nowhere'"},
        FailureCase{{"import", "/nonexistent/file.reg"}, 1, "/nonexistent/file.reg"},
        FailureCase{{}, 2, "no command"}, FailureCase{{"bogus"}, 2, "'bogus'"},
        FailureCase{{"get", Key}, 2, "get"},
        FailureCase{{"set", Key, "X", "REG_QWORD", "1"}, 2, "REG_QWORD"},
        FailureCase{{"set", Key, "X", "REG_DWORD", "12x"}, 2, "'12x'"},
        FailureCase{{"set", Key, "X", "REG_DWORD", "4294967296"}, 2, "'4294967296'"},
        FailureCase{{"set", Key, "X", "REG_DWORD", "-2147483649"}, 2, "'-2147483649'"},
        FailureCase{{"set", Key, "X", "REG_DWORD", "0x123456789"}, 2, "'0x123456789'"},
        FailureCase{{"set", Key, "X", "REG_BINARY", "abc"}, 2, "'abc'"},
        FailureCase{{"set", "\\a\\\\b", "X", "REG_SZ", ""}, 2, "Invalid key name"},
        FailureCase{{"set", Key, "Line\nbreak", "REG_SZ", ""}, 2, "invalid value name"},
        FailureCase{{"delete", "\\"}, 2, "root key"}));

TEST_F(ToolTest, HelpGoesToStdout) {
    const ToolRun run = RunRaw({"--help"}, {});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("netcarry-reg [--file PATH]"), std::string::npos);
    EXPECT_EQ(run.Err, "");
}

// Without --file the tool uses the program's own store under XDG_CONFIG_HOME.
TEST_F(ToolTest, UsesTheProgramsStoreWithoutFile) {
    // A copy of the real environment with one variable replaced, so the tool still starts normally
    // but does not touch the store of whoever runs the tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Dir.File("config")));
    const ToolRun set =
        RunRaw({}, {"set", Key, "PlayErrorSound", "REG_DWORD", "1"}, "", environment);
    ASSERT_EQ(set.Status, 0) << set.Err;
    const std::string path = Dir.File("config/netcarry/registry.sqlite3");
    ASSERT_TRUE(std::filesystem::exists(path));
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // From here Ok names this file explicitly, which shows that the default path and --file reach
    // the same store.
    StorePath = path;
    EXPECT_EQ(Ok({"get", Key, "PlayErrorSound"}), "1\n");
}

// What the user types is data: a name that looks like SQL is stored as a name.
TEST_F(ToolTest, ArgumentsAreTakenAsData) {
    // The quote would close a string literal if the text were pasted into a statement. It serves
    // as key, value name and data at once, and AutoSave must survive it.
    const std::string hostile = "x'); DELETE FROM vals; --";
    Ok({"set", Key, "AutoSave", "REG_DWORD", "1"});
    Ok({"set", "\\" + hostile, hostile, "REG_SZ", hostile});
    EXPECT_EQ(Ok({"get", "\\" + hostile, hostile}), hostile + "\n");
    EXPECT_EQ(Ok({"get", Key, "AutoSave"}), "1\n");
}

struct ListedCase {
    const char* Name;
    const char* Data; // as an import text writes it
    const char* Listed;
};

void PrintTo(const ListedCase& c, std::ostream* out) {
    *out << c.Name;
}

class ListedDataTest : public ToolTest, public ::testing::WithParamInterface<ListedCase> {};

// list keeps one value to a line and shows every text readably; get gives the bytes.
TEST_P(ListedDataTest, ListShowsTheTextOnOneLine) {
    const ListedCase& c = GetParam();
    // Import reads the text from stdin here; its hex form can carry exact bytes, including ones
    // that are not valid UTF-8.
    Ok({"import", "-"},
       std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Q]\n\"V\"=") +
           c.Data + "\n");
    EXPECT_EQ(Ok({"list", "\\Q"}), std::string("V\t") + c.Listed + "\n");
}

// A line feed or carriage return makes list fall back to the hex form. The lone byte e9 is not
// valid UTF-8, so it is shown as U+FFFD, the bytes ef bf bd. Case names may hold only letters,
// digits and underscores, hence the separate Name.
INSTANTIATE_TEST_SUITE_P(Texts, ListedDataTest,
                         ::testing::Values(ListedCase{"LineBreak", "hex(1):61,0a,62,00",
                                                      "REG_SZ\thex(1):61,0a,62,00"},
                                           ListedCase{"CarriageReturn", "hex(2):61,0d,00",
                                                      "REG_EXPAND_SZ\thex(2):61,0d,00"},
                                           ListedCase{"Latin1", "hex(1):6c,61,74,e9,2e,62,69,6e,00",
                                                      "REG_SZ\tlat\xef\xbf\xbd.bin"},
                                           ListedCase{"Utf8", "\"Путь\\\\x\"", "REG_SZ\tПуть\\x"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Content is a std::string because one case holds a NUL byte, at which a C string would end.
struct NonStoreCase {
    const char* Name;
    std::string Content;
};

void PrintTo(const NonStoreCase& c, std::ostream* out) {
    *out << c.Name;
}

class NonStoreTest : public ToolTest, public ::testing::WithParamInterface<NonStoreCase> {};

// A file named with --file that is not a store is refused and never moved, replaced or written.
TEST_P(NonStoreTest, IsRefusedAndLeftAsItIs) {
    StorePath = Dir.File("notes.reg");
    std::ofstream(StorePath, std::ios::binary) << GetParam().Content;
    // One command that only reads and one that writes, both on the same file, so the second also
    // meets whatever the first left.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list", "\\"},
          std::vector<std::string>{"set", "\\A", "X", "REG_SZ", "y"}}) {
        const ToolRun run = Run(command);
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("'" + StorePath + "'"), std::string::npos) << run.Err;
    }
    std::ifstream in(StorePath, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().Content);
    // A backup, a journal or a renamed copy would show up here as a second name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"notes.reg"});
}

// HalfAHeader has the 16 bytes that open a SQLite file but not the rest of its 100-byte header, so
// checking the opening bytes alone would not refuse it.
INSTANTIATE_TEST_SUITE_P(
    Files, NonStoreTest,
    ::testing::Values(NonStoreCase{"Text", "Windows Registry Editor Version 5.00\n\n[x]\n"},
                      NonStoreCase{"Binary", std::string(5000, '\x7f')},
                      NonStoreCase{"HalfAHeader", std::string("SQLite format 3") + '\0'}),
    [](const auto& info) { return std::string(info.param.Name); });

// The program's own store is still moved aside when it is damaged.
TEST_F(ToolTest, TheProgramsOwnDamagedStoreIsMovedAside) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(Dir.File("config")));
    // The stream below does not create folders, so without this the damaged file would never be
    // written.
    std::filesystem::create_directories(Dir.File("config/netcarry"));
    std::ofstream(Dir.File("config/netcarry/registry.sqlite3")) << "not a database";
    const ToolRun run = RunRaw({}, {"list", "\\"}, "", environment);
    // Unlike a file named with --file, this counts as success: the command goes on with status 0
    // and only mentions the move on stderr.
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("moved"), std::string::npos) << run.Err;
}

// Only the program's own folder is closed to others: the folder of a file named with --file
// (the working folder, /tmp) keeps its mode.
TEST_F(ToolTest, ANamedStoreLeavesItsFolderAsItIs) {
    const std::filesystem::path shared = Dir.Path() / "shared";
    std::filesystem::create_directory(shared);
    // Set explicitly because create_directory obeys the umask: under 077 the folder would start as
    // 0700, and a tool that closed it would go unnoticed.
    std::filesystem::permissions(shared, std::filesystem::perms(0755));
    StorePath = (shared / "copy.sqlite3").string();
    Ok({"set", Key, "AutoSave", "REG_DWORD", "1"});
    EXPECT_EQ(std::filesystem::status(shared).permissions(), std::filesystem::perms(0755));
}
