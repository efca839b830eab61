/*
 * Turns the text of the kernel's mount table into MountPoint records and answers questions about
 * paths from them. ReadMountPoints fetches the text, ParseMountInfo goes through it line by line,
 * and ParseLine splits a line into fields and decodes the three that are kept. MountHolding and
 * IsStorageVolume then work on the records alone, both by way of IsUnder, which compares whole
 * path steps.
 */
#include "platform/volumes/MountInfo.h"

#include "platform/MountTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// The fields of one line, split at spaces (a space inside a field is escaped).
std::vector<QByteArrayView> Fields(QByteArrayView line) {
    std::vector<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        // The loop runs one past the end so that the last field is closed like the others. Runs of
        // spaces give no empty fields.
        if (i == line.size() || line[i] == ' ') {
            if (i > start) {
                fields.push_back(line.sliced(start, i - start));
            }
            start = i + 1;
        }
    }
    return fields;
}

// A line reads: id parent major:minor root mount-point options [optional fields...] - type
// source super-options. The optional fields end at a lone "-".
bool ParseLine(QByteArrayView line, MountPoint& mount) {
    const std::vector<QByteArrayView> fields = Fields(line);
    constexpr std::size_t MountPathField = 4;
    constexpr std::size_t FirstOptionalField = 6;
    // Six fixed fields, the "-", the type and the source make nine; the super-options are not
    // needed.
    if (fields.size() < FirstOptionalField + 3) {
        return false;
    }
    // The search starts after the fixed fields, as the number of optional ones varies. In "36 35
    // 98:0 / /mnt rw - ext4 /dev/sda1 rw" the "-" is field 6, so the type is field 7 and the
    // source field 8. Without a "-" the distance is 0 and the line is refused.
    const auto separator = std::find(fields.begin() + FirstOptionalField, fields.end(), "-");
    if (std::distance(separator, fields.end()) < 3) {
        return false;
    }
    mount.Path = DecodeMountField(fields[MountPathField]);
    mount.FileSystemType = DecodeMountField(*(separator + 1));
    mount.Source = DecodeMountField(*(separator + 2));
    return mount.Path.startsWith('/');
}

bool IsUnder(QByteArrayView path, QByteArrayView folder) {
    // The root ends in a slash itself, so the test for a slash after the folder would fail for
    // "/home".
    if (folder == "/") {
        return path.startsWith('/');
    }
    // The slash test keeps "/mnt/ab" from counting as under "/mnt/a". The index is in range, since
    // a path that starts with `folder` and differs in size is longer.
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace

QByteArray DecodeMountField(QByteArrayView field) {
    QByteArray decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A back-slash without three octal digits
        // after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
            IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
            decoded.append(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                             (field[i + 3] - '0')));
            i += 3;
        } else {
            decoded.append(field[i]);
        }
    }
    return decoded;
}

std::vector<MountPoint> ParseMountInfo(QByteArrayView text) {
    std::vector<MountPoint> mounts;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        MountPoint mount;
        if (ParseLine(text.sliced(start, end - start), mount)) {
            // Dropping the earlier mount keeps each path unique in the list; the later one takes
            // its place at the end.
            std::erase_if(mounts, [&mount](const MountPoint& m) { return m.Path == mount.Path; });
            mounts.push_back(std::move(mount));
        }
        start = end + 1;
    }
    return mounts;
}

std::vector<MountPoint> ReadMountPoints(const char* table) {
    return ParseMountInfo(QByteArray::fromStdString(MountTableText(table)));
}

bool IsStorageVolume(const MountPoint& mount) {
    static constexpr std::array<std::string_view, 5> SystemTrees{"/proc", "/sys", "/dev", "/run",
                                                                 "/var/lock"};
    static constexpr std::array<std::string_view, 24> PseudoTypes{
        "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
        "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
        "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",   "rpc_pipefs",
        "securityfs", "selinuxfs",   "sysfs",    "tracefs",  "nfsd",    "fuse.portal"};
    // Must be asked before the loop below, where "/run" would refuse these mounts too. It accepts
    // them whatever their file system type.
    if (IsUnder(mount.Path, "/run/media")) {
        return true;
    }
    for (std::string_view tree : SystemTrees) {
        if (IsUnder(mount.Path, QByteArrayView(tree.data(), qsizetype(tree.size())))) {
            return false;
        }
    }
    return std::none_of(PseudoTypes.begin(), PseudoTypes.end(), [&mount](std::string_view type) {
        return mount.FileSystemType == QByteArrayView(type.data(), qsizetype(type.size()));
    });
}

// With "/", "/mnt" and "/mnt/share" mounted, "/mnt/share/a" gives "/mnt/share", in whatever order
// they are listed. The result points into `mounts` and lasts only as long as that vector is
// unchanged.
const MountPoint* MountHolding(const std::vector<MountPoint>& mounts, QByteArrayView path) {
    const MountPoint* best = nullptr;
    for (const MountPoint& mount : mounts) {
        if (IsUnder(path, mount.Path) &&
            (best == nullptr || mount.Path.size() > best->Path.size())) {
            best = &mount;
        }
    }
    return best;
}
