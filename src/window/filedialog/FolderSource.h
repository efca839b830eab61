#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QObject;

// One entry of a folder as the file dialog shows it.
struct FolderItem {
    enum class State {
        Known,        // its facts are there
        Asking,       // its facts lie on another volume and are being asked for
        NotAnswering, // that volume did not answer in time
        Unreachable,  // it answered that the entry cannot be entered or looked at
    };

    QString Name;
    bool IsFolder = false;
    std::int64_t Size = -1; // a file's size; -1 when not known
    QDateTime Modified;     // invalid when not known
    State Status = State::Known;
};

// A folder's entries, or why there are none.
struct FolderList {
    enum class Outcome { Listed, Failed, NotAnswering };

    Outcome Result = Outcome::Listed;
    QString Problem; // for the user, when not listed
    std::vector<FolderItem> Items;
};

// Where the file dialog's folders come from: the local file system and its mounts here, another
// kind of place (a server's shares) through a source of its own. A source never blocks its
// caller: every answer comes later through the event loop.
class FolderSource {
public:
    FolderSource() = default;
    FolderSource(const FolderSource&) = delete;
    FolderSource& operator=(const FolderSource&) = delete;
    virtual ~FolderSource() = default;

    // Whether `location` (a folder's path or address) is one this source lists.
    virtual bool Lists(const QString& location) const = 0;

    using Listed = std::function<void(FolderList)>;
    using ItemAnswered = std::function<void(FolderItem)>;
    // Starts listing `location`. `listed` runs once with the list; `itemAnswered` afterwards for
    // each item listed as Asking once its facts come or its volume stays silent. Both run on the
    // thread of `receiver` (the caller's), never inside this call and never once `receiver` is
    // gone: deleting it drops what is still due.
    virtual void List(QObject* receiver, const QString& location, Listed listed,
                      ItemAnswered itemAnswered) = 0;
    // The facts of the entry at `location` (a name the user typed), waited for a bounded time:
    // nothing when its volume did not answer; an item Unreachable when there is no such entry.
    virtual std::optional<FolderItem> Look(const QString& location) = 0;
};
