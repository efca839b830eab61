/*
 * Calls the queries that look at the file system, on files made in a temporary folder, and checks
 * the facts they return: a file's kind and size, the subfolders of a folder, and whether a
 * volume's root can be entered. Paths are handed over as bytes, so that names which are not UTF-8
 * can be tested as well. Where something cannot be opened or listed, the tests expect a size of -1
 * or the matching errno value.
 */
#include "platform/volumes/VolumeQuestions.h"

#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const std::string& path) {
    return QByteArray::fromStdString(path);
}

// The temporary stream closes at the end of the statement, so the file has its full size when this
// returns.
void WriteFile(const std::string& path, std::size_t size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// A folder, a pipe and a device are no sources; only the pipe would block an open that waits.
TEST(VolumeQuestions, FileFactsOpenOnlyRegularFiles) {
    TempDir dir;
    WriteFile(dir.File("data.bin"), 1000);
    WriteFile(dir.File("empty.bin"), 0);
    ::mkdir(dir.File("folder").c_str(), 0700);
    // Nothing ever writes to this pipe, so an open for reading that waits for a writer would hang
    // the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    ::symlink(dir.File("data.bin").c_str(), dir.File("link").c_str());
    ::symlink(dir.File("gone").c_str(), dir.File("dangling").c_str());
    // A size of -1 means there is none to give, which keeps such entries apart from the empty file
    // with its 0. A link takes kind and size from its target, so one without a target is as
    // missing as a name that does not exist.
    const struct {
        std::string Path;
        FileKind Kind;
        std::int64_t Size;
    } cases[] = {
        {dir.File("data.bin"), FileKind::Regular, 1000},
        {dir.File("empty.bin"), FileKind::Regular, 0},
        {dir.File("link"), FileKind::Regular, 1000},
        {dir.File("folder"), FileKind::Folder, -1},
        {dir.File("pipe"), FileKind::Other, -1},
        {"/dev/null", FileKind::Other, -1},
        {dir.File("missing"), FileKind::Missing, -1},
        {dir.File("dangling"), FileKind::Missing, -1},
    };
    for (const auto& c : cases) {
        const FileFacts facts = QueryFileFacts(Bytes(c.Path));
        EXPECT_EQ(facts.Kind, c.Kind) << c.Path;
        EXPECT_EQ(facts.Size, c.Size) << c.Path;
    }
}

// Root reads every file, so a child process looks as the user "nobody" where it runs as root.
TEST(VolumeQuestions, AFileWithoutReadAccessCountsAsOneThatDoesNotOpen) {
    // The folder must let other users through, or the child could not reach the file to see that
    // it is a regular one. Only the file's own mode of 0 is to refuse it.
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    WriteFile(dir.File("locked.bin"), 10);
    ::chmod(dir.File("locked.bin").c_str(), 0);
    const QByteArray path = Bytes(dir.File("locked.bin"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports by exit status: 0 for the expected facts, 1 for others, 2 if it could not
    // change user. It leaves with _exit so that it neither goes on with the tests nor runs the
    // destructor of `dir` on the folder it shares with its parent.
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            ::_exit(2);
        }
        const FileFacts facts = QueryFileFacts(path);
        ::_exit(facts.Kind == FileKind::Regular && facts.Size == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(VolumeQuestions, SubfoldersAreTheFoldersAndLinksToFolders) {
    TempDir dir;
    ::mkdir(dir.File("a").c_str(), 0700);
    ::mkdir(dir.File("b c").c_str(), 0700);
    ::mkdir(dir.File("caf\xe9").c_str(), 0700);
    WriteFile(dir.File("file"), 1);
    ::symlink(dir.File("a").c_str(), dir.File("to a").c_str());
    ::symlink(dir.File("file").c_str(), dir.File("to file").c_str());
    ::symlink(dir.File("gone").c_str(), dir.File("dangling").c_str());
    FolderListing listing = QuerySubfolders(Bytes(dir.Path().string()));
    ASSERT_TRUE(listing.Listed);
    // A folder is read in no fixed order. The file, the link to it and the dangling link must be
    // absent from the sorted names.
    std::sort(listing.Names.begin(), listing.Names.end());
    EXPECT_EQ(listing.Names, (QByteArrayList{"a", "b c", QByteArray("caf\xe9"), "to a"}));
}

TEST(VolumeQuestions, AFolderThatCannotBeEnteredIsNotListed) {
    TempDir dir;
    WriteFile(dir.File("file"), 1);
    const struct {
        std::string Path;
        int Error;
    } cases[] = {{dir.File("missing"), ENOENT}, {dir.File("file"), ENOTDIR}};
    for (const auto& c : cases) {
        const FolderListing listing = QuerySubfolders(Bytes(c.Path));
        EXPECT_FALSE(listing.Listed) << c.Path;
        EXPECT_EQ(listing.Error, c.Error) << c.Path;
    }
}

// A single file can be mounted too (containers do it for /etc/hosts): no place to save into.
TEST(VolumeQuestions, AVolumeIsReadyWhenItsRootIsAFolderThatCanBeEntered) {
    TempDir dir;
    WriteFile(dir.File("file"), 1);
    const struct {
        std::string Path;
        bool Ready;
        int Error;
    } cases[] = {
        {"/", true, 0}, {dir.File("file"), false, ENOTDIR}, {dir.File("gone"), false, ENOENT}};
    for (const auto& c : cases) {
        // Type and source are the same for each case, so the differing results come from the path
        // alone.
        const VolumeState state = QueryVolumeState({Bytes(c.Path), "ext4", "/dev/sda1"});
        EXPECT_EQ(state.Ready, c.Ready) << c.Path;
        EXPECT_EQ(state.Error, c.Error) << c.Path;
    }
}

} // namespace
