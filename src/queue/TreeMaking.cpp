/*
 * Makes the folders, links and attributes of a copied tree with direct system calls and keeps no
 * state between them. Folders and links that an earlier run left in place are accepted, so a walk
 * can be repeated. Local and server copies both end in SetFolderAttributes.
 */
#include "queue/TreeMaking.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int MakeTreeFolders(const QByteArray& root, const QByteArray& folder) {
    // The added slash keeps "/a/bc" from passing as a folder inside "/a/b".
    if (folder != root && !folder.startsWith(root + '/')) {
        return EINVAL;
    }
    // Starts at the root itself and lengthens by one name a round: root "/a/b" with folder
    // "/a/b/c/d" makes "/a/b", "/a/b/c", then "/a/b/c/d".
    qsizetype end = root.size();
    while (true) {
        const QByteArray step = folder.left(end);
        if (::mkdir(step.constData(), 0777) != 0 && errno != EEXIST) {
            return errno;
        }
        if (end >= folder.size()) {
            return 0;
        }
        end = folder.indexOf('/', end + 1);
        if (end < 0) {
            end = folder.size();
        }
    }
}

int MakeTreeLink(const QByteArray& path, const QByteArray& text) {
    if (::symlink(text.constData(), path.constData()) == 0) {
        return 0;
    }
    // Kept at once, since readlink may overwrite errno.
    const int error = errno;
    QByteArray existing(4096, '\0');
    const ssize_t length = ::readlink(path.constData(), existing.data(), existing.size());
    if (error == EEXIST && length >= 0 && existing.left(length) == text) {
        return 0; // made by an earlier walk of the same tree
    }
    return error;
}

int SetFolderAttributes(const QByteArray& target, const FolderAttributes& attributes) {
    if (attributes.HasMode && ::chmod(target.constData(), attributes.Mode) != 0) {
        return errno;
    }
    const timespec times[2] = {attributes.Accessed, attributes.Modified};
    return ::utimensat(AT_FDCWD, target.constData(), times, 0) == 0 ? 0 : errno;
}

int CopyFolderAttributes(const QByteArray& source, const QByteArray& target) {
    struct stat info {};
    if (::stat(source.constData(), &info) != 0) {
        return errno;
    }
    return SetFolderAttributes(target, AttributesOf(info));
}
