/*
 * Opens a folder by descriptor first and wraps that in a directory stream, so that listing and the
 * *at calls work on the same open folder.
 */
#include "platform/volumes/FolderReader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FolderReader::FolderReader(const QByteArray& folder) {
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the stream owns the descriptor, and closedir closes both; only after a failure
    // must it be closed here.
    Folder = descriptor >= 0 ? ::fdopendir(descriptor) : nullptr;
    if (Folder == nullptr) {
        // Saved before close, which may set errno itself.
        OpenError = errno;
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

FolderReader::~FolderReader() {
    if (Folder != nullptr) {
        ::closedir(Folder);
    }
}

int FolderReader::Descriptor() const {
    return Folder != nullptr ? ::dirfd(Folder) : -1;
}

std::optional<QByteArray> FolderReader::Next() {
    if (Folder == nullptr) {
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(Folder)) {
        // The name is copied because the next readdir may overwrite the entry.
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            return name;
        }
    }
    return std::nullopt;
}
