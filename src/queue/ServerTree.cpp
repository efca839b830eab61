/*
 * Turns what an SMB server says of a folder into the listing and the attributes that a tree copy
 * works with. Both entry points pass the address through FolderAddress, ask the SmbFile, and
 * report a failure as an error number. A listing's entries are converted one by one and sorted
 * last, in the order local listings use too.
 */
#include "queue/ServerTree.h"

#include "platform/smb/SmbFile.h"
#include "queue/TreeMaking.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

FolderAttributes AttributesOf(const SmbEntry& folder) {
    FolderAttributes attributes;
    attributes.Accessed = folder.Accessed;
    attributes.Modified = folder.Modified;
    // Makes SetFolderAttributes skip its chmod, so the Mode left at its default 0755 is not
    // applied to the copy.
    attributes.HasMode = false;
    return attributes;
}

TreeEntry EntryOf(const SmbEntry& entry) {
    TreeEntry tree;
    tree.Name = QByteArray::fromStdString(entry.Name);
    // Tested before the type, so a reparse point becomes Special even when its Type says file or
    // folder.
    if (entry.Reparse) {
        tree.Kind = TreeEntryKind::Special;
    } else if (entry.Type == SmbEntry::Kind::File) {
        tree.Kind = TreeEntryKind::File;
        tree.Size = entry.Size;
    } else {
        tree.Kind = TreeEntryKind::Folder;
        tree.Attributes = AttributesOf(entry);
    }
    return tree;
}

std::optional<SmbAddress> FolderAddress(const QByteArray& folder) {
    std::optional<SmbAddress> address = ParseSmbAddress(folder.toStdString(), nullptr);
    if (address && address->Share.empty()) {
        return std::nullopt; // a server's shares are no folder of a tree
    }
    return address;
}

} // namespace

TreeListing ListServerFolder(SmbFile& file, const QByteArray& folder) {
    TreeListing listing;
    const std::optional<SmbAddress> address = FolderAddress(folder);
    if (!address) {
        listing.Error = EINVAL;
        return listing;
    }
    std::vector<SmbEntry> entries;
    SmbEntry own;
    if (!file.List(*address, entries, &own)) {
        listing.Error = file.LastError().Number();
        return listing;
    }
    listing.Attributes = AttributesOf(own);
    // An empty name means the listing gave no facts about the folder itself, so they are asked for
    // separately. A failure of that question does not fail the listing: the entries are already in
    // hand.
    if (own.Name.empty()) {
        if (file.Look(*address, own)) {
            listing.Attributes = AttributesOf(own);
        } else {
            // A server that lists no "." and then says nothing more: no times to give.
            listing.Attributes.Accessed = {0, UTIME_OMIT};
            // UTIME_OMIT makes utimensat leave that time alone, where plain zeros would date the
            // copy 1970.
            listing.Attributes.Modified = {0, UTIME_OMIT};
        }
    }
    listing.Entries.reserve(entries.size());
    for (const SmbEntry& entry : entries) {
        listing.Entries.push_back(EntryOf(entry));
    }
    listing.Listed = true;
    SortAsShown(listing.Entries);
    return listing;
}

int CopyServerFolderTimes(SmbFile& file, const QByteArray& source, const QByteArray& target) {
    const std::optional<SmbAddress> address = FolderAddress(source);
    if (!address) {
        return EINVAL;
    }
    SmbEntry facts;
    if (!file.Look(*address, facts)) {
        return file.LastError().Number();
    }
    return SetFolderAttributes(target, AttributesOf(facts));
}
