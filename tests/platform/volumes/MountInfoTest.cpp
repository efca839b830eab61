/*
 * Feeds mount table text and ready-made mount points to the functions of MountInfo and checks how
 * fields are decoded, how lines become mount points, which mounts count as storage and which mount
 * holds a path. Most tests run over rows of input and expected result, so another rule can be
 * covered by another row. Only the test of ReadMountPoints reads the real table of the running
 * process, and it relies on nothing there but a mount at "/".
 */
#include "platform/volumes/MountInfo.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* Field;
    QByteArray Decoded;
};

TEST(MountInfo, FieldEscapesAreDecodedAndOtherBackslashesKept) {
    // A backslash with three octal digits stands for one byte: \040 is 4 * 8 = 32, a space, and
    // \351 is 3 * 64 + 5 * 8 + 1 = 233, or 0xe9. "\08" has a digit that is not octal and "\04" at
    // the end is one digit short, so both stay as they are.
    const DecodeCase cases[] = {
        {"/mnt/hung\\040share", "/mnt/hung share"},
        {"/a\\011b\\012c\\134d", "/a\tb\nc\\d"},
        {"/caf\\351", QByteArray("/caf\xe9")}, // not UTF-8: the byte as it is
        {"/a\\x41", "/a\\x41"},
        {"/a\\08", "/a\\08"},
        {"/trailing\\04", "/trailing\\04"},
        {"/end\\", "/end\\"},
        {"\\040\\040", "  "},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeMountField(c.Field), c.Decoded) << c.Field;
    }
}

TEST(MountInfo, LinesGiveMountPathTypeAndSource) {
    // The mount path is the fifth field. Between the options and the "-" stand a varying number of
    // extra fields, here none, one or three, so type and source can only be found by looking for
    // the "-". Escaped spaces must be decoded after the line is split, or "/mnt/my share" would
    // fall into two fields.
    const QByteArray table =
        "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
        "40 22 0:35 / /mnt/my\\040share rw shared:7 master:2 propagate_from:1 - cifs "
        "//server/the\\040share rw,vers=3.0\n"
        "41 22 0:36 / /tmp/netcarry\\040hung fuse rw - fuse /tmp/src rw,user_id=0\n"
        "42 22 0:37 / /home/u/remote rw - fuse.sshfs u@host: rw"; // no final line break
    const std::vector<MountPoint> expected = {
        {"/mnt2", "ext3", "/dev/root"},
        {"/proc", "proc", "proc"},
        {"/mnt/my share", "cifs", "//server/the share"},
        {"/tmp/netcarry hung", "fuse", "/tmp/src"},
        {"/home/u/remote", "fuse.sshfs", "u@host:"},
    };
    EXPECT_EQ(ParseMountInfo(table), expected);
}

TEST(MountInfo, LinesOfAnotherFormAreSkipped) {
    const QByteArray table = "\n"
                             "garbage\n"
                             "1 2 3:4 / /nosep rw shared:1 ext4 /dev/sda1 rw\n" // no "-"
                             "1 2 3:4 / /short rw - ext4\n"                     // no source
                             "1 2 3:4 / relative rw - ext4 /dev/sda1 rw\n"      // not absolute
                             "25 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";
    // The good line comes last, so this also shows that a bad line is passed over and does not end
    // the reading.
    const std::vector<MountPoint> expected = {{"/", "ext4", "/dev/sda1"}};
    EXPECT_EQ(ParseMountInfo(table), expected);
}

TEST(MountInfo, AMountOverAnotherHidesIt) {
    const QByteArray table = "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                             "30 25 0:40 / /mnt rw - nfs4 old:/export rw\n"
                             "31 25 0:41 / /data rw - xfs /dev/sdb1 rw\n"
                             "32 30 0:42 / /mnt rw - cifs //new/share rw\n";
    // The later mount at "/mnt" wins and keeps its own place in the table, after "/data"; the
    // comparison includes the order.
    const std::vector<MountPoint> expected = {
        {"/", "ext4", "/dev/sda1"}, {"/data", "xfs", "/dev/sdb1"}, {"/mnt", "cifs", "//new/share"}};
    EXPECT_EQ(ParseMountInfo(table), expected);
}

TEST(MountInfo, TheProcessTableIsReadWithoutItsSizeAndAMissingOneGivesNothing) {
    // Files under /proc report a size of 0, so a reader that went by the size would get nothing.
    const std::vector<MountPoint> mounts = ReadMountPoints();
    EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(),
                            [](const MountPoint& m) { return m.Path == "/"; }));
    EXPECT_TRUE(ReadMountPoints("/nonexistent/mountinfo").empty());
}

TEST(MountInfo, StorageVolumesLeaveOutTheKernelsTreesAndPseudoFileSystems) {
    // Neither the path nor the type decides alone: tmpfs counts at "/tmp" but not at "/dev/shm" or
    // "/run", and autofs does not count even below "/mnt". "/run/media" counts although it lies
    // under "/run", and "/running" shows that the prefix must end at a whole name.
    const struct {
        MountPoint Mount;
        bool Storage;
    } cases[] = {
        {{"/", "ext4", "/dev/sda1"}, true},
        {{"/tmp", "tmpfs", "tmpfs"}, true},
        {{"/mnt/share", "cifs", "//server/share"}, true},
        {{"/home/u/remote", "fuse.sshfs", "u@host:"}, true},
        {{"/run/media/u/USB STICK", "vfat", "/dev/sdc1"}, true},
        {{"/running", "ext4", "/dev/sdd1"}, true},
        {{"/proc", "proc", "proc"}, false},
        {{"/proc/sys/fs/binfmt_misc", "binfmt_misc", "binfmt_misc"}, false},
        {{"/sys/fs/cgroup", "cgroup2", "cgroup2"}, false},
        {{"/dev/shm", "tmpfs", "tmpfs"}, false},
        {{"/run", "tmpfs", "tmpfs"}, false},
        {{"/run/user/1000/doc", "fuse.portal", "portal"}, false},
        {{"/mnt/auto", "autofs", "systemd-1"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStorageVolume(c.Mount), c.Storage) << c.Mount.Path.constData();
    }
}

TEST(MountInfo, TheHoldingMountIsTheLongestParentByWholeNames) {
    // "/mnt/share2x/file" starts with the text of both share mounts, but neither ends there at a
    // slash, so the holder is "/mnt". The root holds what no longer path does, and a relative path
    // has no holder.
    const std::vector<MountPoint> mounts = {{"/", "ext4", "a"},
                                            {"/mnt", "ext4", "b"},
                                            {"/mnt/share", "cifs", "c"},
                                            {"/mnt/share2", "cifs", "d"}};
    const struct {
        const char* Path;
        const char* Holder; // null: none
    } cases[] = {
        {"/mnt/share/dir/file.bin", "/mnt/share"},
        {"/mnt/share", "/mnt/share"},
        {"/mnt/share/", "/mnt/share"},
        {"/mnt/share2x/file", "/mnt"},
        {"/mnt/share2/file", "/mnt/share2"},
        {"/etc/passwd", "/"},
        {"/", "/"},
        {"relative/file", nullptr},
    };
    for (const auto& c : cases) {
        const MountPoint* holder = MountHolding(mounts, c.Path);
        if (c.Holder == nullptr) {
            EXPECT_EQ(holder, nullptr) << c.Path;
        } else {
            // Ends the test on a null holder, which the next line would otherwise dereference.
            ASSERT_NE(holder, nullptr) << c.Path;
            EXPECT_EQ(holder->Path, c.Holder) << c.Path;
        }
    }
}

} // namespace
