#pragma once

#include "platform/volumes/BoundedAsk.h"
#include "platform/volumes/VolumeQuestions.h"

#include <functional>
#include <optional>

// The volume questions asked with a time limit, for callers that must not wait on a share.

// The mount path of the volume that holds `path` (made absolute against the current folder),
// read from the mount table: the key under which questions about `path` count as hung.
QByteArray VolumeOf(const QByteArray& path);

void AskVolumeState(QObject* receiver, const MountPoint& mount,
                    std::function<void(std::optional<VolumeState>)> deliver,
                    AskLimit limit = DefaultAskLimit);

void AskSubfolders(QObject* receiver, const QByteArray& folder,
                   std::function<void(std::optional<FolderListing>)> deliver,
                   AskLimit limit = DefaultAskLimit);

// The subfolders of `folder`, waited for at most `limit`; nothing when the folder did not answer.
std::optional<FolderListing> AskSubfoldersWithin(const QByteArray& folder,
                                                 AskLimit limit = DefaultAskLimit);

// The facts of `path`, waited for at most `limit`; a file that does not answer counts as one
// that does not open (size -1).
FileFacts AskFileFactsWithin(const QByteArray& path, AskLimit limit = DefaultAskLimit);
