#pragma once

#include <QByteArray>
#include <QString>

// One row of FileList. The four visible columns show FilePath (the caption), FileName, SizeFile
// and OutFile; InFile has no column and is kept as data of the caption's cell (InFileRole), so
// the list's columns are exactly the four that are shown. The paths are the file system's bytes,
// which need not be UTF-8; the list shows them as text.
struct QueueEntry {
    QByteArray FilePath;
    QByteArray FileName;
    QString SizeFile;
    QByteArray OutFile;
    QByteArray InFile;
    // The last copy of this file differed from its source when read back: the next one starts
    // from 0 instead of resuming from the damaged target.
    bool CopyDiffers = false;

    // FilePath and FileName are always split from InFile.
    static QueueEntry Of(const QByteArray& inFile, const QString& sizeFile,
                         const QByteArray& outFile);

    bool operator==(const QueueEntry&) const = default;
};

enum QueueColumn { FilePathColumn = 0, FileNameColumn = 1, SizeFileColumn = 2, OutFileColumn = 3 };
