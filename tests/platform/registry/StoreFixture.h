#pragma once

#include "platform/registry/Registry.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>

// A store in a fresh temporary folder; each Open() is a connection of its own, as a second copy
// of the program would have.
class StoreTest : public ::testing::Test {
protected:
    std::unique_ptr<TRegistry> Open() const { return std::make_unique<TRegistry>(StorePath); }

    TempDir Dir;
    std::string StorePath = Dir.File("registry.sqlite3");
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The permission bits, and set-id and sticky bits.
inline unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}
