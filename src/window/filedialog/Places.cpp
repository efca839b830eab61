/*
 * Builds the sidebar's places from the home path, the mount table and the text of a bookmarks
 * file. The functions work on what they are given and open no files themselves, so the caller
 * decides when and on which thread to read. Places made from shares carry a volume to ask; the
 * fixed ones and the bookmarks leave it empty.
 */
#include "window/filedialog/Places.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <array>
#include <string_view>

namespace {

QString LastName(const QString& location) {
    // Skipping empty parts lets "/mnt/data/" give "data". The root has no parts at all and is
    // named by its own location.
    const QString name = location.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return name.isEmpty() ? location : name;
}

} // namespace

std::vector<Place> FixedPlaces(const QString& home) {
    return {{QStringLiteral("Компьютер"), QStringLiteral("/"), {}}, {LastName(home), home, {}}};
}

bool IsShare(const MountPoint& mount) {
    static constexpr std::array<std::string_view, 12> NetworkTypes{
        "nfs", "nfs4", "cifs", "smb3",  "smbfs",     "ncpfs",
        "afs", "9p",   "ceph", "davfs", "glusterfs", "lustre"};
    const QByteArray& type = mount.FileSystemType;
    // Must come before the storage check, which would turn this mount down because of where it
    // lies.
    if (type == "fuse.gvfsd-fuse") {
        return true; // under /run, which is otherwise no place for files
    }
    if (!IsStorageVolume(mount)) {
        return false;
    }
    // The prefix covers mounts that name their program, such as "fuse.sshfs".
    if (type == "fuse" || type == "fuseblk" || type.startsWith("fuse.")) {
        return true;
    }
    for (std::string_view network : NetworkTypes) {
        if (type == QByteArrayView(network.data(), qsizetype(network.size()))) {
            return true;
        }
    }
    return false;
}

std::vector<Place> SharePlaces(const std::vector<MountPoint>& mounts) {
    std::vector<Place> places;
    for (const MountPoint& mount : mounts) {
        if (IsShare(mount)) {
            const QString location = QFile::decodeName(mount.Path);
            places.push_back({LastName(location), location, mount.Path});
        }
    }
    return places;
}

std::vector<Place> ParseGtkBookmarks(const QByteArray& text) {
    std::vector<Place> places;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype space = line.indexOf(' ');
        const QByteArray address = space < 0 ? line : line.left(space);
        const QString label = space < 0 ? QString() : QString::fromUtf8(line.mid(space + 1));
        const QUrl url = QUrl::fromEncoded(address);
        // A line without a scheme can still parse as a relative URL, so validity alone would let
        // it through.
        if (!url.isValid() || url.scheme().isEmpty()) {
            continue;
        }
        // A local path is decoded to raw bytes first and then by the file system's encoding,
        // because file names need not be UTF-8. The fully encoded path is plain ASCII, so toLatin1
        // loses nothing.
        const QString location = url.isLocalFile()
                                     ? QFile::decodeName(QByteArray::fromPercentEncoding(
                                           url.path(QUrl::FullyEncoded).toLatin1()))
                                     : url.toString();
        places.push_back({label.isEmpty() ? LastName(location) : label, location, {}});
    }
    return places;
}

QString GtkBookmarksPath(const QString& home, const QString& configHome) {
    // An empty or relative value is ignored in favour of the folder under home.
    const QString config =
        configHome.startsWith(QLatin1Char('/')) ? configHome : QDir(home).filePath(".config");
    return QDir(config).filePath(QStringLiteral("gtk-3.0/bookmarks"));
}
