#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Writes a source file of `size` bytes at `path`, with bytes of its own for each `name`, so that
// a copy of the wrong file never compares equal.
inline void WriteSourceFile(const std::string& path, const std::string& name, std::int64_t size) {
    std::vector<char> bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + name.size() * 13 + name[0]) % 251);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
