#include "queue/FolderWalk.h"

#include "platform/smb/SmbAddress.h"
#include "platform/smb/SmbFile.h"
#include "platform/volumes/BoundedAsk.h"
#include "queue/TreeListing.h"
#include "queue/TreeMaking.h"
#include "queue/TreeSource.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct FolderWalk::Shared {
    std::mutex Lock;
    FolderWalk* Receiver = nullptr; // null once the walk is gone
    std::atomic<bool> Cancelled{false};
    // What the walk's thread handed over, taken on the walk's own thread one call per wake, so
    // that what a call holds is made on one thread and dropped on the other only through Lock.
    std::deque<std::function<void(FolderWalk&)>> Calls;
    // Signalled when a call is taken, the walk is cancelled or gone.
    std::condition_variable Taken;

    // Runs `call` on the walk's thread, unless the walk is gone. The walk's thread stays at most
    // one call ahead: it waits here until the call before has been taken, so a cancel made
    // while a batch is handled stops the walk within the next batch.
    void Post(std::function<void(FolderWalk&)> call) {
        std::unique_lock hold(Lock);
        Taken.wait(hold, [this] { return Calls.empty() || Cancelled || Receiver == nullptr; });
        if (Receiver != nullptr) {
            Calls.push_back(std::move(call));
            FolderWalk* receiver = Receiver;
            QMetaObject::invokeMethod(
                receiver, [receiver] { receiver->RunPosted(); }, Qt::QueuedConnection);
        }
    }
};

void FolderWalk::RunPosted() {
    std::function<void(FolderWalk&)> call;
    {
        const std::lock_guard hold(State->Lock);
        if (State->Calls.empty()) {
            return;
        }
        call = std::move(State->Calls.front());
        State->Calls.pop_front();
    }
    State->Taken.notify_all();
    call(*this);
}

namespace {

QByteArray WithoutTrailingSeparators(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/')) {
        path.chop(1);
    }
    return path;
}

QByteArray NameOf(const QByteArray& folder) {
    return folder.mid(folder.lastIndexOf('/') + 1);
}

QByteArray ParentOf(const QByteArray& path) {
    return path.left(path.lastIndexOf('/'));
}

QString Shown(const QByteArray& path) {
    return QFile::decodeName(path);
}

// Why a folder could not be listed. A server that refuses says only "permission denied", which
// reads as the folder's own bits; what it means is that no login it takes was to be had.
QString WhyUnlisted(const QByteArray& folder, int error) {
    if (IsSmbRefusal(error) && IsSmbAddress(folder.toStdString())) {
        return QStringLiteral("сервер не пустил: нет пароля или он не принят");
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

struct MadeLater {
    QByteArray Target;
    QByteArray LinkText;         // a link's
    FolderAttributes Attributes; // a folder's
};

// What a folder and everything below it came to.
enum class Subtree { NoFiles, HasFiles, Unlisted, Stopped };

// The walk itself, on its own thread.
class Walker {
public:
    Walker(std::shared_ptr<FolderWalk::Shared> shared, QByteArray targetRoot,
           std::unique_ptr<TreeSource> source, std::vector<MountPoint> mounts, AskLimit limit,
           int batchSize)
        : State(std::move(shared)), TargetRoot(std::move(targetRoot)), Source(std::move(source)),
          Limit(limit), BatchSize(batchSize), Mounts(std::move(mounts)) {}

    void Run(const QByteArray& sourceRoot) {
        Walk(sourceRoot, TargetRoot);
        Flush();
        MakeTheRest();
        State->Post([outcome = Outcome](FolderWalk& walk) { emit walk.Ended(outcome); });
    }

private:
    QByteArray VolumeKey(const QByteArray& path) const {
        const MountPoint* mount = MountHolding(Mounts, path);
        return mount != nullptr ? mount->Path : path;
    }

    Subtree Walk(const QByteArray& source, const QByteArray& target) {
        const std::optional<TreeListing> listing = Source->List(source);
        if (!listing) {
            Outcome.End = WalkEnd::NotAnswering;
            Outcome.SilentFolder = source;
            return Subtree::Stopped;
        }
        if (!listing->Listed) {
            Outcome.Problems << QStringLiteral("%1: %2").arg(Shown(source),
                                                             WhyUnlisted(source, listing->Error));
            return Subtree::Unlisted;
        }
        bool hasFiles = false;
        for (const TreeEntry& entry : listing->Entries) {
            if (State->Cancelled) {
                Outcome.End = WalkEnd::Cancelled;
                return Subtree::Stopped;
            }
            const QByteArray childSource = source + '/' + entry.Name;
            const QByteArray childTarget = target + '/' + entry.Name;
            switch (entry.Kind) {
            case TreeEntryKind::Folder: {
                const Subtree below = Walk(childSource, childTarget);
                if (below == Subtree::Stopped) {
                    return below;
                }
                hasFiles = hasFiles || below == Subtree::HasFiles;
                break;
            }
            case TreeEntryKind::File:
                Add({childSource, childTarget, entry.Size});
                hasFiles = true;
                break;
            case TreeEntryKind::Link:
                Links.push_back({childTarget, entry.LinkText, {}});
                break;
            case TreeEntryKind::Special:
                Outcome.Skipped << childSource;
                break;
            }
        }
        if (!hasFiles) {
            FileLess.push_back({target, {}, listing->Attributes}); // after the folders below it
        }
        return hasFiles ? Subtree::HasFiles : Subtree::NoFiles;
    }

    void Add(WalkedFile file) {
        ++Outcome.Found.Files;
        Outcome.Found.Bytes += file.Size;
        Pending << std::move(file);
        if (Pending.size() >= BatchSize ||
            std::chrono::steady_clock::now() - LastPost >= std::chrono::milliseconds(250)) {
            Flush();
        }
    }

    void Flush() {
        LastPost = std::chrono::steady_clock::now();
        if (Pending.isEmpty()) {
            return;
        }
        State->Post([files = std::exchange(Pending, {}), total = Outcome.Found](FolderWalk& walk) {
            emit walk.Found(files, total);
        });
    }

    // The links and the folders without files, in one question on the target's volume: the
    // folders and links first, then the folders' attributes, innermost first, so that a folder
    // made read-only is not written into after.
    void MakeTheRest() {
        if (Links.empty() && FileLess.empty()) {
            return;
        }
        const QByteArray root = TargetRoot;
        auto make = [root, links = Links, folders = FileLess] {
            QStringList problems;
            auto failed = [&problems](const QByteArray& path, int error) {
                if (error != 0) {
                    problems << QStringLiteral("%1: %2").arg(
                        Shown(path), QString::fromLocal8Bit(std::strerror(error)));
                }
                return error != 0;
            };
            for (const MadeLater& folder : folders) {
                failed(folder.Target, MakeTreeFolders(root, folder.Target));
            }
            for (const MadeLater& link : links) {
                if (!failed(link.Target, MakeTreeFolders(root, ParentOf(link.Target)))) {
                    failed(link.Target, MakeTreeLink(link.Target, link.LinkText));
                }
            }
            for (const MadeLater& folder : folders) {
                failed(folder.Target, SetFolderAttributes(folder.Target, folder.Attributes));
            }
            return problems;
        };
        // The target is a local path, asked within the volumes' limit even where the source is a
        // server, whose listings may take longer.
        const std::optional<QStringList> problems =
            AskWithin<QStringList>(VolumeKey(TargetRoot), make, std::min(Limit, DefaultAskLimit));
        if (problems) {
            Outcome.Problems << *problems;
        } else {
            Outcome.Problems << QStringLiteral("%1: не отвечает").arg(Shown(TargetRoot));
        }
    }

    std::shared_ptr<FolderWalk::Shared> State;
    QByteArray TargetRoot;
    std::unique_ptr<TreeSource> Source;
    AskLimit Limit;
    qsizetype BatchSize;
    std::vector<MountPoint> Mounts;
    WalkOutcome Outcome;
    QList<WalkedFile> Pending;
    std::chrono::steady_clock::time_point LastPost = std::chrono::steady_clock::now();
    std::vector<MadeLater> Links;
    std::vector<MadeLater> FileLess;
};

} // namespace

FolderWalk::FolderWalk(const QByteArray& source, const QByteArray& into, QObject* parent)
    : QObject(parent), Source(WithoutTrailingSeparators(source)), Target(into + NameOf(Source)),
      State(std::make_shared<Shared>()) {
    State->Receiver = this;
    connect(this, &FolderWalk::Ended, this, [this] { IsRunning = false; });
}

FolderWalk::~FolderWalk() {
    {
        const std::lock_guard hold(State->Lock);
        State->Cancelled = true;
        State->Receiver = nullptr;
    }
    State->Taken.notify_all();
}

void FolderWalk::Start(std::chrono::milliseconds limit) {
    if (IsRunning) {
        return;
    }
    IsRunning = true;
    State->Cancelled = false;
    // Every wait of the walk's thread on a volume is bounded, and its only other wait, for this
    // thread to take a batch, ends when the walk is cancelled or gone: once cancelled, the thread
    // ends by itself within the limit of a question; nothing joins it.
    std::thread([state = State, source = Source, target = Target, limit, batch = BatchSize,
                 logins = ServerLogins] {
        std::vector<MountPoint> mounts = ReadMountPoints();
        std::unique_ptr<TreeSource> tree = IsSmbAddress(source.toStdString())
                                               ? ServerTreeSource(logins, limit)
                                               : LocalTreeSource(mounts, limit);
        Walker(state, target, std::move(tree), std::move(mounts), limit, batch).Run(source);
    }).detach();
}

void FolderWalk::Cancel() {
    {
        const std::lock_guard hold(State->Lock);
        State->Cancelled = true;
    }
    State->Taken.notify_all();
}
