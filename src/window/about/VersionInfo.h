#pragma once

#include <QString>
#include <QtGlobal>

// The fixed part of the program's version record: the file version as two 32-bit halves, each
// holding two 16-bit numbers (major.minor in the high half, patch.build in the low half).
struct FixedFileInfo {
    quint32 FileVersionMS = 0;
    quint32 FileVersionLS = 0;
};

// "major.minor.patch build n", each number unsigned 16-bit.
QString VersionText(const FixedFileInfo& info);

// The record built into this program from the project's version, or none in a build without it.
const FixedFileInfo* ExecutableVersion();
