#pragma once

#include <QString>

// One row of FileList. The four visible columns show FilePath (the caption), FileName, SizeFile
// and OutFile; InFile has no column and is kept as data of the caption's cell (InFileRole), so
// the list's columns are exactly the four that are shown.
struct QueueEntry {
    QString FilePath;
    QString FileName;
    QString SizeFile;
    QString OutFile;
    QString InFile;

    // FilePath and FileName are always split from InFile.
    static QueueEntry Of(const QString& inFile, const QString& sizeFile, const QString& outFile);

    bool operator==(const QueueEntry&) const = default;
};

enum QueueColumn { FilePathColumn = 0, FileNameColumn = 1, SizeFileColumn = 2, OutFileColumn = 3 };
