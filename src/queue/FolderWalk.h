#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>

class SmbLogins;

// A regular file found in a folder being queued, with the target of its copy.
struct WalkedFile {
    QByteArray Source;
    QByteArray Target;
    std::int64_t Size = 0;
};

struct WalkCount {
    std::int64_t Files = 0;
    std::int64_t Bytes = 0;
};

enum class WalkEnd { Done, Cancelled, NotAnswering };

struct WalkOutcome {
    WalkEnd End = WalkEnd::Done;
    WalkCount Found;
    QByteArray SilentFolder; // NotAnswering: the folder whose listing did not come in time
    QByteArrayList Skipped;  // devices, FIFOs and sockets, which are not copied
    QStringList Problems;    // folders that could not be listed, links and folders not made
};

// Walks a folder off the UI thread to queue its copy: depth first, each folder's entries in the
// order a file manager shows them, every regular file handed over as one entry whose target keeps
// its path inside the folder, under `into` and the folder's own name. What is no file copy is
// made at the walk's end: the links found (made again as links, never followed, so a link to a
// folder above cannot loop) with the folders that hold them, and the folders without a file below
// them, which take their source's permission bits and times at once, innermost first.
//
// Every folder is listed as a bounded question on its own volume: a share that stops answering
// ends the walk within the limit, with what was found until then. The files come in batches, in
// order, on the thread that made the walk; Ended comes once, last.
//
// A folder on an SMB server (an smb:// address) is walked the same way through the protocol: its
// files' sources are smb:// addresses, their sizes as the server tells them; a server has no
// devices or links to make again, and a copy's folders take the server folders' times, not
// their bits.
class FolderWalk final : public QObject {
    Q_OBJECT

public:
    // `source` is the folder, `into` the folder that receives its copy (ending with "/").
    FolderWalk(const QByteArray& source, const QByteArray& into, QObject* parent = nullptr);
    // A walk still under way is cancelled, and its thread ends by itself.
    ~FolderWalk() override;
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    const QByteArray& SourceRoot() const { return Source; }
    // Where the folder's copy goes: `into` and the folder's name.
    const QByteArray& TargetRoot() const { return Target; }

    // Files handed over together; a batch also goes when a walk has found files for a while.
    int BatchSize = 512;
    // Where a walk of an SMB server's folder finds the logins the server asks for, after a guest
    // and a ticket; none: those two only. Asked on the walk's listing thread.
    std::shared_ptr<SmbLogins> ServerLogins;
    // `limit` is the longest one folder's listing may take (the volumes' limit, a server's).
    void Start(std::chrono::milliseconds limit = std::chrono::milliseconds(1000));
    // What was handed over stays; the rest is not walked.
    void Cancel();
    bool Running() const { return IsRunning; }

signals:
    void Found(const QList<WalkedFile>& files, const WalkCount& total);
    void Ended(const WalkOutcome& outcome);

public:
    // What the walk's thread and the walk share.
    struct Shared;

private:
    void RunPosted();

    QByteArray Source;
    QByteArray Target;
    std::shared_ptr<Shared> State;
    bool IsRunning = false;
};
