/*
 * Unpacks a version record's two halves into text and supplies the record fixed at build time.
 */
#include "window/about/VersionInfo.h"

#include "window/about/VersionRecord.h" // generated from the project's version

QString VersionText(const FixedFileInfo& info) {
    // With FileVersionMS 0x00020005 and FileVersionLS 0x00010007 the text is "2.5.1 build 7".
    return QStringLiteral("%1.%2.%3 build %4")
        .arg(info.FileVersionMS >> 16)
        .arg(info.FileVersionMS & 0xFFFFu)
        .arg(info.FileVersionLS >> 16)
        .arg(info.FileVersionLS & 0xFFFFu);
}

const FixedFileInfo* ExecutableVersion() {
#if NETCARRY_VERSION_RECORD
    // Static, so the pointer handed out outlives the call.
    static const FixedFileInfo record{
        (quint32{NETCARRY_VERSION_MAJOR} << 16) | quint32{NETCARRY_VERSION_MINOR},
        (quint32{NETCARRY_VERSION_PATCH} << 16) | quint32{NETCARRY_VERSION_BUILD}};
    return &record;
#else
    return nullptr;
#endif
}
