#include "queue/DroppedFiles.h"

#include "platform/smb/SmbAddress.h"

#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

enum class PathKind { File, Folder, Missing };

// The kinds of `paths`, in order, as far as they came within the time limit.
struct KindLookup {
    std::mutex Lock;
    std::condition_variable Done;
    std::vector<PathKind> Kinds;
};

PathKind KindOf(const QByteArray& path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        return PathKind::Missing;
    }
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::File;
}

std::vector<PathKind> KindsOf(const QList<QByteArray>& paths, std::chrono::milliseconds timeLimit) {
    if (paths.isEmpty()) {
        return {};
    }
    auto lookup = std::make_shared<KindLookup>();
    // A stat on a share that stopped answering hangs until the share comes back: the thread is
    // let go then, and its late answers go nowhere.
    std::thread([lookup, paths] {
        for (const QByteArray& path : paths) {
            const PathKind kind = KindOf(path);
            const std::lock_guard lock(lookup->Lock);
            lookup->Kinds.push_back(kind);
            lookup->Done.notify_all();
        }
    }).detach();
    std::unique_lock lock(lookup->Lock);
    lookup->Done.wait_for(lock, timeLimit,
                          [&] { return lookup->Kinds.size() == std::size_t(paths.size()); });
    return lookup->Kinds;
}

bool IsLocal(const QUrl& url) {
    return url.isLocalFile() &&
           (url.host().isEmpty() ||
            url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

// The path's bytes as the URL carries them: a name that is not UTF-8 keeps its bytes, which
// QUrl's decoded text would replace.
QByteArray LocalPath(const QUrl& url) {
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

} // namespace

DroppedFiles SortDroppedUrls(const QList<QUrl>& urls, std::chrono::milliseconds timeLimit) {
    DroppedFiles sorted;
    QList<QByteArray> local;
    for (const QUrl& url : urls) {
        if (IsLocal(url)) {
            local << LocalPath(url);
        }
    }
    const std::vector<PathKind> kinds = KindsOf(local, timeLimit);
    qsizetype next = 0;
    for (const QUrl& url : urls) {
        if (url.scheme().compare(QLatin1String("smb"), Qt::CaseInsensitive) == 0) {
            SmbAddressError error;
            // The bytes as the file manager encoded them; the address decodes them itself.
            const QByteArray encoded = url.toEncoded();
            if (const std::optional<SmbAddress> address =
                    ParseSmbUri("smb" + encoded.mid(url.scheme().size()).toStdString(), &error)) {
                sorted.Addresses << QByteArray::fromStdString(address->Text());
            } else {
                sorted.BadAddresses << url.toDisplayString(QUrl::RemovePassword) +
                                           QStringLiteral(": ") +
                                           QString::fromStdString(error.Text);
            }
            continue;
        }
        if (!IsLocal(url)) {
            sorted.Remote << url.toDisplayString();
            continue;
        }
        const QByteArray& path = local[next];
        const std::size_t index = std::size_t(next++);
        const PathKind kind = index < kinds.size() ? kinds[index] : PathKind::File;
        const QString name = QFileInfo(QFile::decodeName(path)).fileName();
        switch (kind) {
        case PathKind::File:
            sorted.Files << path;
            break;
        case PathKind::Folder:
            sorted.Folders << (name.isEmpty() ? QFile::decodeName(path) : name);
            sorted.FolderPaths << path;
            break;
        case PathKind::Missing:
            sorted.Missing << name;
            break;
        }
    }
    return sorted;
}
