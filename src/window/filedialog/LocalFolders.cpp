/*
 * Lists a local folder in two stages. One question to the volume that holds the folder yields its
 * entries; those that lie on other volumes enter the list as Asking and are settled by further
 * questions to their own volumes. The mount table is read anew for each listing or look-up and
 * decides which volume is asked. Throughout, an empty optional means that no answer came in time
 * and turns into NotAnswering, while an answer that the entry is missing or not ready turns into
 * Unreachable.
 */
#include "window/filedialog/LocalFolders.h"

#include "platform/volumes/FolderEntries.h"
#include "platform/volumes/VolumeQuestions.h"
#include "window/FolderTexts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <algorithm>

namespace {

FolderItem ItemOf(const EntryFacts& facts) {
    FolderItem item;
    item.Name = QFile::decodeName(facts.Name);
    item.IsFolder = facts.Kind == FileKind::Folder;
    item.Size = facts.Size;
    // Zero stands for an unknown time; Modified then stays invalid and its column blank.
    if (facts.Modified != 0) {
        item.Modified = QDateTime::fromSecsSinceEpoch(facts.Modified);
    }
    if (facts.Kind == FileKind::Missing) {
        item.Status = FolderItem::State::Unreachable;
    }
    return item;
}

QByteArray Child(const QByteArray& folder, const QByteArray& name) {
    // The root already ends in a slash: "/" and "etc" give "/etc", while "/home" and "etc" give
    // "/home/etc".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

using EntriesFacts = std::vector<EntryFacts>;

// Asks the entries that lie on other volumes, one question per volume.
void AskElsewhere(QObject* receiver, const QByteArray& folder,
                  const std::vector<ElsewhereEntry>& elsewhere, AskLimit limit,
                  const FolderSource::ItemAnswered& answered) {
    // Links are gathered by target volume, so three links into one silent share cost one question
    // and one wait. Mount points are asked about one by one in the loop below.
    QHash<QByteArray, QByteArrayList> linksByVolume;
    for (const ElsewhereEntry& entry : elsewhere) {
        if (!entry.MountPoint) {
            linksByVolume[entry.Volume].append(entry.Name);
            continue;
        }
        const QString name = QFile::decodeName(entry.Name);
        const MountPoint mount{entry.Volume, {}, {}};
        AskOffThread<VolumeState>(
            receiver, entry.Volume, [mount] { return QueryVolumeState(mount); }, limit,
            [name, answered](std::optional<VolumeState> state) {
                // Starts as NotAnswering, which stands if no state arrives. A mount point is known
                // to be a folder without asking, so its readiness is the one thing left to learn.
                FolderItem item{name, true, -1, {}, FolderItem::State::NotAnswering};
                if (state) {
                    item.Status =
                        state->Ready ? FolderItem::State::Known : FolderItem::State::Unreachable;
                }
                answered(item);
            });
    }
    for (auto it = linksByVolume.cbegin(); it != linksByVolume.cend(); ++it) {
        // Copied because the question and its answer run after this function has returned and the
        // hash is gone.
        const QByteArrayList names = it.value();
        AskOffThread<EntriesFacts>(
            receiver, it.key(),
            [folder, names] {
                EntriesFacts facts;
                for (const QByteArray& name : names) {
                    facts.push_back(QueryEntryFacts(Child(folder, name)));
                    // The question is put with the full path, but the answer must carry the bare
                    // name from the listing, as that is how the model finds the row.
                    facts.back().Name = name;
                }
                return facts;
            },
            limit,
            [names, answered](std::optional<EntriesFacts> facts) {
                if (facts) {
                    for (const EntryFacts& entry : *facts) {
                        answered(ItemOf(entry));
                    }
                    return;
                }
                // Without an answer each link of the group is reported on its own; a row left out
                // would stay at Asking.
                for (const QByteArray& name : names) {
                    answered(
                        {QFile::decodeName(name), false, -1, {}, FolderItem::State::NotAnswering});
                }
            });
    }
}

} // namespace

LocalFolders::LocalFolders(TableReader readTable, AskLimit limit)
    : ReadTable(std::move(readTable)), Limit(limit) {}

bool LocalFolders::Lists(const QString& location) const {
    return location.startsWith(QLatin1Char('/'));
}

void LocalFolders::List(QObject* receiver, const QString& location, Listed listed,
                        ItemAnswered itemAnswered) {
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(location));
    const std::vector<MountPoint> mounts = ReadTable();
    const MountPoint* holder = MountHolding(mounts, folder);
    // When no mount is found to hold the folder, the folder's own path stands in as the volume to
    // ask.
    const QByteArray volume = holder != nullptr ? holder->Path : folder;
    const AskLimit limit = Limit;
    const QPointer<QObject> alive(receiver);
    AskOffThread<FolderEntries>(
        receiver, volume, [folder, mounts] { return QueryFolderEntries(folder, mounts); },
        std::max(limit, ListingLimit),
        [alive, folder, location, limit, listed = std::move(listed),
         itemAnswered = std::move(itemAnswered)](std::optional<FolderEntries> entries) {
            FolderList list;
            if (!entries) {
                list.Result = FolderList::Outcome::NotAnswering;
                list.Problem = NoAnswerText(location);
            } else if (!entries->Listed) {
                list.Result = FolderList::Outcome::Failed;
                list.Problem = EntryErrorText(location, entries->Error);
            } else {
                for (const EntryFacts& facts : entries->Entries) {
                    list.Items.push_back(ItemOf(facts));
                }
                for (const ElsewhereEntry& entry : entries->Elsewhere) {
                    // A mount point counts as a folder at once. A link is listed as a non-folder
                    // until its answer tells what it leads to, so it may change kind later.
                    list.Items.push_back({QFile::decodeName(entry.Name),
                                          entry.MountPoint,
                                          -1,
                                          {},
                                          FolderItem::State::Asking});
                }
            }
            // The list is handed over first, so that the rows exist before the answers for single
            // entries look for them.
            listed(std::move(list));
            // The listed callback may itself delete the receiver, so it is checked again through
            // the guarded pointer before more questions are started for it.
            if (entries && alive) {
                AskElsewhere(alive, folder, entries->Elsewhere, limit, itemAnswered);
            }
        });
}

std::optional<FolderItem> LocalFolders::Look(const QString& location) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(location));
    const std::vector<MountPoint> mounts = ReadTable();
    const MountPoint* holder = MountHolding(mounts, path);
    // Unlike List, this makes the caller wait, for Limit at most. A silent volume gives nothing,
    // whereas a missing entry gives an item marked Unreachable.
    const std::optional<EntryFacts> facts = AskWithin<EntryFacts>(
        holder != nullptr ? holder->Path : path, [path] { return QueryEntryFacts(path); }, Limit);
    if (!facts) {
        return std::nullopt;
    }
    return ItemOf(*facts);
}
