#include "window/filedialog/ServerFolders.h"

#include "platform/volumes/BoundedAsk.h"

#include <QByteArray>

namespace {

QString Displayed(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

FolderList ListOf(const ServerListing& listing) {
    FolderList list;
    if (!listing.Listed) {
        list.Result = FolderList::Outcome::Failed;
        list.Problem = listing.Refused ? QStringLiteral("Сервер не пускает: откройте адрес через "
                                                        "\"Добавить адрес…\", чтобы войти")
                                       : Displayed(listing.Problem);
        return list;
    }
    for (const SmbEntry& entry : listing.Entries) {
        FolderItem item;
        item.Name = Displayed(entry.Name);
        // Every kind but File counts as a folder. Size and time keep their unknown defaults, so
        // those columns stay blank.
        item.IsFolder = entry.Type != SmbEntry::Kind::File;
        list.Items.push_back(item);
    }
    return list;
}

} // namespace

bool ServerFolders::Lists(const QString& location) const {
    return location.startsWith(QLatin1String("smb://"));
}

void ServerFolders::List(QObject* receiver, const QString& location, Listed listed, ItemAnswered) {
    SmbAddressError error;
    const std::optional<SmbAddress> place = ReadSmbPlace(location.toUtf8().toStdString(), &error);
    if (!place) {
        // Queued even though the error is already known, because the callback must not run inside
        // List. It is also dropped if the receiver is deleted first.
        QMetaObject::invokeMethod(
            receiver,
            [listed, problem = Displayed(error.Text)] {
                listed({FolderList::Outcome::Failed, problem, {}});
            },
            Qt::QueuedConnection);
        return;
    }
    AskOffThread<ServerListing>(
        receiver, QByteArray::fromStdString(place->ServerText()),
        [list = List_, at = *place] { return list(at); }, AskLimit(LimitMs),
        [listed](std::optional<ServerListing> listing) {
            listed(listing ? ListOf(*listing)
                           : FolderList{FolderList::Outcome::NotAnswering,
                                        QStringLiteral("Сервер не ответил"),
                                        {}});
        });
}

// A name typed into the field: a share or a server is a folder; anything below is taken for a
// file unless its parent lists it as a folder, asked within the limit.
std::optional<FolderItem> ServerFolders::Look(const QString& location) {
    const std::optional<SmbAddress> place = ReadSmbPlace(location.toUtf8().toStdString(), nullptr);
    if (!place) {
        // An address that cannot be read is reported as unreachable under its full text, since it
        // has no dependable last part.
        return FolderItem{location, false, -1, {}, FolderItem::State::Unreachable};
    }
    const QString name = location.section(QLatin1Char('/'), -1);
    // Nothing below a share is named, so the place is accepted as a folder without asking the
    // server.
    if (place->Path.empty()) {
        return FolderItem{name, true, -1, {}, FolderItem::State::Known};
    }
    SmbAddress parent = *place;
    const auto slash = parent.Path.rfind('/');
    // The path is split at its last slash: "docs/a.txt" gives "a.txt" to look for in "docs". A
    // lone "a.txt" has no slash, so the parent's path becomes empty and the share itself is
    // listed.
    const std::string last =
        slash == std::string::npos ? parent.Path : parent.Path.substr(slash + 1);
    parent.Path.erase(slash == std::string::npos ? 0 : slash);
    const std::optional<ServerListing> listing = AskWithin<ServerListing>(
        QByteArray::fromStdString(parent.ServerText()),
        [list = List_, parent] { return list(parent); }, AskLimit(LimitMs));
    // No answer in time is kept apart from "not found": the caller gets nothing here, and an
    // Unreachable item below.
    if (!listing) {
        return std::nullopt;
    }
    for (const SmbEntry& entry : listing->Entries) {
        // The match is exact, byte for byte, so a name typed in another case is not found.
        if (entry.Name == last) {
            return FolderItem{
                name, entry.Type != SmbEntry::Kind::File, -1, {}, FolderItem::State::Known};
        }
    }
    // Also reached when the parent's listing brought no entries.
    return FolderItem{name, false, -1, {}, FolderItem::State::Unreachable};
}
