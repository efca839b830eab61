#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <chrono>

// What a file manager dropped (its URLs), sorted into the files the queue takes and what it
// refuses, each in the drop's order.
struct DroppedFiles {
    QList<QByteArray> Files;       // local paths as the file system names them
    QStringList Folders;           // the names of folders, as shown
    QList<QByteArray> FolderPaths; // the folders' paths, in the same order
    QList<QByteArray> Addresses;   // smb:// addresses, decoded to the names' own bytes
    QStringList Missing;           // the names of local paths that are not there
    QStringList BadAddresses;      // smb:// URIs that name no file, with why, as shown
    QStringList Remote;            // URLs of other computers or other schemes, as shown
};

// Sorts `urls`. An smb:// URI is read as an address (its percent-encoding decoded). A local path is
// looked at off the calling thread, all of them within `timeLimit` together: one on a share that
// does not answer in time counts as a file, which the queue takes as it would from the open dialog.
DroppedFiles SortDroppedUrls(const QList<QUrl>& urls, std::chrono::milliseconds timeLimit);
