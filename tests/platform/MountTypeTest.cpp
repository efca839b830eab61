#include "platform/MountType.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr const char* Table =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "25 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "61 22 0:52 / /mnt/share\\040one rw,nosuid shared:30 - fuse.sshfs host:/data rw,user_id=0\n"
    "62 22 0:53 / /mnt/nfs rw master:4 - nfs4 server:/export rw,vers=4.2\n"
    "63 22 0:52 /sub /mnt/again rw - fuse.sshfs host:/data rw\n"
    "a broken line\n"
    "70 22 0:60 / /mnt/over rw - cifs //old/share rw\n"
    "71 22 0:60 / /mnt/over rw - smb3 //new/share rw\n";

TEST(MountTypeTest, TheLineOfTheFilesDeviceNamesTheType) {
    EXPECT_EQ(FileSystemTypeIn(Table, 259, 2), "ext4");
    EXPECT_EQ(FileSystemTypeIn(Table, 0, 52), "fuse.sshfs"); // a space in the path, a bind mount
    EXPECT_EQ(FileSystemTypeIn(Table, 0, 53), "nfs4");       // optional fields before the "-"
    EXPECT_EQ(FileSystemTypeIn(Table, 0, 60), "smb3");       // the later mount hides the earlier
    EXPECT_EQ(FileSystemTypeIn(Table, 0, 99), "");
    EXPECT_EQ(FileSystemTypeIn("", 259, 2), "");
}

// The process's own table names the file system of a file it has open; a table that cannot be
// read leaves the file system's kind, empty for a local one.
TEST(MountTypeTest, AnOpenFileIsFoundInTheProcesssTable) {
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FileSystemTypeOf(fd), "proc");
    EXPECT_EQ(FileSystemTypeOf(fd, "/nonexistent/mountinfo"), "");
    ::close(fd);
    EXPECT_EQ(FileSystemTypeOf(-1), "");
}

} // namespace
