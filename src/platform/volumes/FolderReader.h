#pragma once

#include <QByteArray>
#include <dirent.h>
#include <optional>

// A folder opened for listing, its entries' names one by one, "." and ".." left out. Each entry is
// then asked about through Descriptor() with the *at calls, relative to the folder opened, so
// that a folder renamed meanwhile is still the one listed. Blocks as long as the folder's volume
// does not answer.
class FolderReader final {
public:
    explicit FolderReader(const QByteArray& folder);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // errno when the folder cannot be entered and listed; 0 when it is open.
    int Error() const { return OpenError; }
    int Descriptor() const;
    // The next entry's name; none at the end of the folder.
    std::optional<QByteArray> Next();

private:
    DIR* Folder = nullptr;
    int OpenError = 0;
};
