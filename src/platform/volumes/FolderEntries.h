#pragma once

#include "platform/volumes/MountInfo.h"
#include "platform/volumes/VolumeQuestions.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

// What a folder holds, with each entry's kind, size and time, for a file dialog. A folder is
// listed as one question on its own volume; an entry whose facts lie on another volume (a mount
// point, a link into another volume) is only named there, so that a share that does not answer
// cannot hold up the listing of the folder it is mounted in, nor mark that folder's volume hung.

struct EntryFacts {
    QByteArray Name;
    FileKind Kind = FileKind::Missing; // Missing: a link that leads nowhere
    std::int64_t Size = -1;            // a regular file's size
    std::int64_t Modified = 0;         // seconds since the epoch; 0 when not known
};

// An entry to be asked about on the volume it leads to.
struct ElsewhereEntry {
    QByteArray Name;
    QByteArray Volume;       // the mount path the question counts against
    bool MountPoint = false; // the entry is the root of that volume
};

struct FolderEntries {
    bool Listed = false;
    int Error = 0; // errno when the folder cannot be entered and listed
    std::vector<EntryFacts> Entries;
    std::vector<ElsewhereEntry> Elsewhere;
};

// Lists `folder` (absolute) on the volume `mounts` say holds it; `mounts` is the mount table.
// Blocks as long as that volume does not answer.
FolderEntries QueryFolderEntries(const QByteArray& folder, const std::vector<MountPoint>& mounts);

// The facts of the entry at `path`, a link followed. Blocks as long as its volume does not answer.
EntryFacts QueryEntryFacts(const QByteArray& path);
