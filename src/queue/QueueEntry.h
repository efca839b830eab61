#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One row of FileList. The four visible columns show FilePath (the caption), FileName, SizeFile
// and OutFile; InFile has no column and is kept as data of the caption's cell (InFileRole), so
// the list's columns are exactly the four that are shown. The paths are the file system's bytes,
// which need not be UTF-8; the list shows them as text. SizeFile is the size as the list shows
// it; SizeBytes is the same size exact, -1 when it is not known (a source that did not open, an
// entry stored by a version that did not keep it).
struct QueueEntry {
    QByteArray FilePath;
    QByteArray FileName;
    QString SizeFile;
    QByteArray OutFile;
    QByteArray InFile;
    // The last copy of this file differed from its source when read back: the next one starts
    // from 0 instead of resuming from the damaged target.
    bool CopyDiffers = false;
    std::int64_t SizeBytes = -1;
    // Why its last try failed, when the queue went on without it; empty when it has not failed.
    QString FailedReason;

    // FilePath and FileName are always split from InFile.
    static QueueEntry Of(const QByteArray& inFile, const QString& sizeFile,
                         const QByteArray& outFile, std::int64_t sizeBytes = -1);

    bool operator==(const QueueEntry&) const = default;
};

enum QueueColumn { FilePathColumn = 0, FileNameColumn = 1, SizeFileColumn = 2, OutFileColumn = 3 };
