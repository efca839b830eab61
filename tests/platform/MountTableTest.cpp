#include "platform/MountTable.h"

#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/mount.h>

namespace {

std::string ReadDirectly(const char* path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Whether the kept table reads as the kernel's. Other tests running beside this one mount and
// unmount too, so a difference may be one of theirs between the two reads: it is looked at again.
bool SameAsTheKernels() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (MountTableText() == ReadDirectly("/proc/self/mountinfo")) {
            return true;
        }
    }
    return false;
}

// The kept table is the kernel's, also right after a mount and an unmount of the process's own.
TEST(MountTableTest, FollowsTheKernelsTable) {
    EXPECT_TRUE(SameAsTheKernels());
    EXPECT_TRUE(SameAsTheKernels()); // kept, and still the kernel's

    TempDir dir;
    const std::string point = dir.File("point");
    std::filesystem::create_directory(point);
    if (::mount("netcarry-test", point.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    const bool seenMounted = MountTableText().find(" " + point + " ") != std::string::npos;
    const bool unmounted = ::umount(point.c_str()) == 0;
    EXPECT_TRUE(seenMounted);
    ASSERT_TRUE(unmounted) << std::strerror(errno);
    EXPECT_EQ(MountTableText().find(" " + point + " "), std::string::npos);
    EXPECT_TRUE(SameAsTheKernels());
}

TEST(MountTableTest, AnotherTableIsReadEachTime) {
    TempDir dir;
    const std::string table = dir.File("mountinfo");
    std::ofstream(table) << "first\n";
    EXPECT_EQ(MountTableText(table.c_str()), "first\n");
    std::ofstream(table) << "second\n";
    EXPECT_EQ(MountTableText(table.c_str()), "second\n");
    EXPECT_EQ(MountTableText(dir.File("none").c_str()), "");
}

} // namespace
