// The program's own arguments: switches, files made absolute, argv's bytes kept.
#include "app/StartOptions.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

struct Read {
    StartOptions Options;
    std::string Err;
};

Read ReadFrom(const std::vector<QByteArray>& arguments, const QByteArray& folder = "/home/u") {
    std::ostringstream err;
    StartOptions options = ReadStartOptions(arguments, folder, err);
    return {std::move(options), err.str()};
}

TEST(StartOptionsTest, RelativePathsAreJoinedToTheWorkingFolder) {
    struct Case {
        QByteArray Argument, Folder, Expected;
    };
    for (const Case& c : {
             Case{"film.avi", "/home/u", "/home/u/film.avi"},
             Case{"./a/./b.bin", "/home/u", "/home/u/a/b.bin"},
             Case{"sub//x.bin", "/home/u", "/home/u/sub/x.bin"},
             // ".." stays: through a symbolic link the folder's parent is not the path's.
             Case{"../x.bin", "/home/u/link", "/home/u/link/../x.bin"},
             Case{"x.bin", "/", "/x.bin"},
             Case{"/src/a\\r.txt", "/home/u", "/src/a\\r.txt"}, // absolute: as it stands
             Case{"a\\r.txt", "/home/u", "/home/u/a\\r.txt"},   // "\" is part of the name
         }) {
        SCOPED_TRACE(c.Argument.toStdString());
        const Read read = ReadFrom({c.Argument}, c.Folder);
        ASSERT_EQ(read.Options.Files, std::vector<QByteArray>{c.Expected});
        EXPECT_EQ(read.Options.WindowArguments, QByteArrayList{c.Expected});
        EXPECT_EQ(read.Err, "");
    }
}

// An address in any form people have at hand is kept as its one smb:// form, never made absolute.
TEST(StartOptionsTest, AddressesInEveryFormBecomeOneSmbAddress) {
    struct Case {
        QByteArray Argument, Expected;
    };
    for (const Case& c : {
             Case{"smb://nas/video/Фильм 1.mkv", "smb://nas/video/Фильм 1.mkv"},
             Case{"\\\\nas\\video\\dir\\a.iso", "smb://nas/video/dir/a.iso"},
             Case{"//nas-that-is-not-here/video/a.iso", "smb://nas-that-is-not-here/video/a.iso"},
             Case{"smb://WG;alice@nas:4450/video/a.iso", "smb://WG;alice@nas:4450/video/a.iso"},
             Case{"/run/user/1000/gvfs/smb-share:server=nas,share=video,user=alice/dir/a.iso",
                  "smb://alice@nas/video/dir/a.iso"},
             // "//" that names a local path is that path.
             Case{"//tmp", "//tmp"},
         }) {
        SCOPED_TRACE(c.Argument.toStdString());
        const Read read = ReadFrom({c.Argument});
        ASSERT_EQ(read.Options.Files, std::vector<QByteArray>{c.Expected});
        EXPECT_EQ(read.Options.WindowArguments, QByteArrayList{c.Expected});
        EXPECT_EQ(read.Err, "");
    }
}

// An address with a password is left out, and the line about it never repeats it.
TEST(StartOptionsTest, AnAddressWithAPasswordIsLeftOutWithoutRepeatingIt) {
    const Read read = ReadFrom({"smb://alice:Secret77@nas/video/a.iso", "smb://nas/video/b.iso"});
    EXPECT_EQ(read.Options.Files, std::vector<QByteArray>{"smb://nas/video/b.iso"});
    EXPECT_NE(read.Err.find("password"), std::string::npos) << read.Err;
    EXPECT_EQ(read.Err.find("Secret77"), std::string::npos) << "the password reached stderr";
}

TEST(StartOptionsTest, ANameThatIsNotUtf8KeepsItsBytes) {
    const QByteArray latin1 = "lat\xe9.bin";
    const Read read = ReadFrom({latin1, "/src/" + latin1});
    EXPECT_EQ(read.Options.Files, (std::vector<QByteArray>{"/home/u/" + latin1, "/src/" + latin1}));
    // The window reads the same bytes.
    EXPECT_EQ(read.Options.WindowArguments,
              (QByteArrayList{"/home/u/" + latin1, "/src/" + latin1}));
}

TEST(StartOptionsTest, EverySwitchButContinueIsNamedAndIgnored) {
    const Read read =
        ReadFrom({"--continue", "--bogus", "-h", "-version", "-continue\n", "-x\x01"});
    EXPECT_FALSE(read.Options.Continue);
    EXPECT_TRUE(read.Options.Files.empty());
    EXPECT_EQ(read.Err, "netcarry: unknown option '--continue', ignored (the switch is -continue)\n"
                        "netcarry: unknown option '--bogus', ignored (netcarry --help lists the "
                        "options)\n"
                        "netcarry: unknown option '-h', ignored (netcarry --help lists the "
                        "options)\n"
                        "netcarry: unknown option '-version', ignored (netcarry --help lists the "
                        "options)\n"
                        "netcarry: unknown option '-continue\\n', ignored (the switch is "
                        "-continue)\n"
                        "netcarry: unknown option '-x\\x01', ignored (netcarry --help lists the "
                        "options)\n"
                        "netcarry: no file to copy; nothing done\n");
    EXPECT_TRUE(read.Options.NothingToDo);
}

TEST(StartOptionsTest, NothingToDoIsARunWithArgumentsButNoFileAndNoSwitch) {
    struct Case {
        const char* Name;
        std::vector<QByteArray> Arguments;
        QByteArray Folder;
        bool NothingToDo;
    };
    for (const Case& c : {
             Case{"idle", {}, "/home/u", false},
             Case{"the switch with a slip", {"-continue", "--bogus"}, "/home/u", false},
             Case{"a file with a slip", {"--bogus", "film.avi"}, "/home/u", false},
             Case{"a slip alone", {"-h"}, "/home/u", true},
             Case{"a file that cannot be made absolute", {"film.avi"}, "", true},
         }) {
        SCOPED_TRACE(c.Name);
        const Read read = ReadFrom(c.Arguments, c.Folder);
        EXPECT_EQ(read.Options.NothingToDo, c.NothingToDo);
        EXPECT_EQ(read.Err.find("nothing done") != std::string::npos, c.NothingToDo) << read.Err;
    }
}

TEST(StartOptionsTest, TheSwitchInAnyCaseAndAtAnyPlace) {
    for (const QByteArray written : {"-continue", "-CONTINUE", "-Continue"}) {
        SCOPED_TRACE(written.toStdString());
        const Read read = ReadFrom({"film.avi", written});
        EXPECT_TRUE(read.Options.Continue);
        EXPECT_EQ(read.Err, "");
        EXPECT_EQ(read.Options.WindowArguments, (QByteArrayList{"/home/u/film.avi", written}));
    }
    const Read slash = ReadFrom({"/continue"});
    EXPECT_FALSE(slash.Options.Continue);
    EXPECT_EQ(slash.Options.Files, std::vector<QByteArray>{"/continue"});
}

TEST(StartOptionsTest, WithoutAWorkingFolderARelativePathIsLeftOutAndNamed) {
    const Read read = ReadFrom({"film.avi", "/src/b.bin"}, QByteArray());
    EXPECT_EQ(read.Options.Files, std::vector<QByteArray>{"/src/b.bin"});
    EXPECT_EQ(read.Options.WindowArguments, QByteArrayList{"/src/b.bin"});
    EXPECT_NE(read.Err.find("'film.avi' is left out"), std::string::npos) << read.Err;
}

} // namespace
