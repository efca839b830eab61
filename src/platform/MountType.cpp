/*
 * Finds the file system type of an open file by matching its device number against the mount
 * table. FileSystemTypeOf takes the device from fstat, FileSystemTypeIn walks the table's lines
 * and LineNames tests each one; KindOf is asked only when that search yields no type. The helpers
 * pass views into the table's text, so the type is copied into a string before the text goes.
 */
#include "platform/MountType.h"

#include "platform/MountTable.h"

#include <algorithm>
#include <charconv>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <vector>

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        // After the last space find gives npos; clamping it to the size takes the final field
        // whole and ends the loop.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) {
            fields.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return fields;
}

// True only when the whole text is a number that fits: "8x", an empty text and an overflow all
// fail.
bool ReadNumber(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// A line reads: id parent major:minor root mount-point options [optional...] - type source ...
bool LineNames(std::string_view line, unsigned major, unsigned minor, std::string_view& type) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() < 9) {
        return false;
    }
    const std::size_t colon = fields[2].find(':');
    unsigned lineMajor = 0;
    unsigned lineMinor = 0;
    if (colon == std::string_view::npos || !ReadNumber(fields[2].substr(0, colon), lineMajor) ||
        !ReadNumber(fields[2].substr(colon + 1), lineMinor) || lineMajor != major ||
        lineMinor != minor) {
        return false;
    }
    // The optional fields vary in number, so the type is found by the lone "-": in "36 35 98:0 /
    // /mnt rw shared:1 - ext4 /dev/sda1 rw" it is field 7 and the type field 8.
    for (std::size_t i = 6; i + 1 < fields.size(); ++i) {
        if (fields[i] == "-") {
            type = fields[i + 1];
            return true;
        }
    }
    return false;
}

std::string KindOf(int fd) {
    struct statfs volume {};
    if (::fstatfs(fd, &volume) != 0) {
        return {};
    }
    // Unsigned, so that constants with the top bit set also match where f_type is a signed 32-bit
    // field.
    switch (static_cast<unsigned long>(volume.f_type)) {
    case 0x65735546UL:
        return "fuse";
    case 0x6969UL:
        return "nfs";
    case 0xFF534D42UL:
        return "cifs";
    case 0xFE534D42UL:
        return "smb3";
    case 0x01021997UL:
        return "9p";
    default:
        return {};
    }
}

} // namespace

std::string FileSystemTypeIn(std::string_view mountInfo, unsigned major, unsigned minor) {
    std::string_view found;
    std::size_t start = 0;
    while (start < mountInfo.size()) {
        const std::size_t end = std::min(mountInfo.find('\n', start), mountInfo.size());
        std::string_view type;
        if (LineNames(mountInfo.substr(start, end - start), major, minor, type)) {
            found = type;
        }
        start = end + 1;
    }
    return std::string(found);
}

std::string FileSystemTypeOf(int fd, const char* table) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return {};
    }
    const std::string text = MountTableText(table);
    std::string type = FileSystemTypeIn(text, ::major(status.st_dev), ::minor(status.st_dev));
    return type.empty() ? KindOf(fd) : type;
}
