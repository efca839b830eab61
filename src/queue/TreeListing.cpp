/*
 * Reads one local folder into a TreeListing and puts its entries into display order.
 * ListTreeFolder opens the folder once and asks about each name relative to that descriptor,
 * without following links. Mount points are settled by comparing paths before any such question.
 * SortAsShown works on the entries alone, so listings from a server can go through it as well.
 */
#include "queue/TreeListing.h"

#include "platform/volumes/FolderReader.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsMountPath(const std::vector<MountPoint>& mounts, const QByteArray& path) {
    return std::any_of(mounts.begin(), mounts.end(),
                       [&path](const MountPoint& mount) { return mount.Path == path; });
}

QByteArray LinkText(int dirFd, const char* name) {
    QByteArray text(4096, '\0');
    const ssize_t length = ::readlinkat(dirFd, name, text.data(), text.size());
    // readlinkat cuts a long text silently and adds no terminator, so a result that fills the
    // buffer may be incomplete. At most 4095 bytes are accepted; a longer or unreadable link gets
    // an empty text.
    if (length < 0 || length >= text.size()) {
        return {};
    }
    text.truncate(length);
    return text;
}

TreeEntry EntryOf(int dirFd, const QByteArray& name, const struct stat& info) {
    TreeEntry entry;
    entry.Name = name;
    if (S_ISREG(info.st_mode)) {
        entry.Kind = TreeEntryKind::File;
        entry.Size = static_cast<std::int64_t>(info.st_size);
    } else if (S_ISDIR(info.st_mode)) {
        entry.Kind = TreeEntryKind::Folder;
        entry.Attributes = AttributesOf(info);
    } else if (S_ISLNK(info.st_mode)) {
        entry.Kind = TreeEntryKind::Link;
        entry.LinkText = LinkText(dirFd, name.constData());
    }
    // A pipe, socket or device matches no branch and keeps the default kind, Special.
    return entry;
}

} // namespace

FolderAttributes AttributesOf(const struct stat& info) {
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 040755 becomes 0755. HasMode stays true by default.
    return {static_cast<mode_t>(info.st_mode & 07777), info.st_atim, info.st_mtim};
}

TreeListing ListTreeFolder(const QByteArray& folder, const std::vector<MountPoint>& mounts) {
    TreeListing listing;
    FolderReader reader(folder);
    if (reader.Error() != 0) {
        listing.Error = reader.Error();
        return listing;
    }
    const int dirFd = reader.Descriptor();
    struct stat own {};
    if (::fstat(dirFd, &own) == 0) {
        listing.Attributes = AttributesOf(own);
    }
    // The root folder already ends in a slash; a second one would give "//mnt", which does not
    // equal the mount path "/mnt".
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    while (const std::optional<QByteArray> next = reader.Next()) {
        const QByteArray& name = *next;
        // Has to come before fstatat, which could wait on the mounted volume.
        if (IsMountPath(mounts, prefix + name)) {
            listing.Entries.push_back({name, TreeEntryKind::Folder, 0, {}, true, {}});
            continue;
        }
        struct stat info {};
        if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue; // gone since it was read
        }
        listing.Entries.push_back(EntryOf(dirFd, name, info));
    }
    listing.Listed = true;
    SortAsShown(listing.Entries);
    return listing;
}

void SortAsShown(std::vector<TreeEntry>& entries) {
    // The C locale's collator compares code points and knows no numbers: a person's order then
    // is English's.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator{locale};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each name's sort key is made once and paired with the entry's index, so comparisons need no
    // further collation and the entries stay put during the sort.
    std::vector<std::pair<QCollatorSortKey, std::size_t>> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        keys.emplace_back(collator.sortKey(QFile::decodeName(entries[i].Name)), i);
    }
    std::vector<TreeEntry> sorted;
    sorted.reserve(entries.size());
    std::sort(keys.begin(), keys.end(), [&entries](const auto& left, const auto& right) {
        const bool leftFolder = entries[left.second].Kind == TreeEntryKind::Folder;
        const bool rightFolder = entries[right.second].Kind == TreeEntryKind::Folder;
        if (leftFolder != rightFolder) {
            return leftFolder;
        }
        const int order = left.first.compare(right.first);
        // Names the collator holds equal, such as "A.mkv" and "a.mkv" without regard to case, are
        // ordered by their bytes, so the result does not depend on the order they were read in.
        return order != 0 ? order < 0 : entries[left.second].Name < entries[right.second].Name;
    });
    for (const auto& key : keys) {
        // Moved only after the sort, because the comparison reads kinds and names from the old
        // vector.
        sorted.push_back(std::move(entries[key.second]));
    }
    entries = std::move(sorted);
}
