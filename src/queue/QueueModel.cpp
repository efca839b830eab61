/*
 * Keeps the pending files in order and serves them to a view, with running size totals and a hash
 * of targets beside the list, so that the usual lookup needs no scan. Changes to the list happen
 * between the begin and end calls that QAbstractTableModel requires. The counters tell a
 * QueueSaver what kind of change took place: rows taken from the head or added at the end may be
 * stored as small steps, while other edits lead to a whole rewrite.
 */
#include "queue/QueueModel.h"

#include "queue/PathText.h"

#include <algorithm>
#include <utility>

QueueModel::QueueModel(QObject* parent) : QAbstractTableModel(parent) {}

bool QueueModel::Holds(const QByteArray& source, const QByteArray& target) const {
    const auto found = Targets.constFind(target);
    if (found == Targets.cend()) {
        return false;
    }
    // With one entry on the target, the remembered source is the only one to compare; with more,
    // the hash knows just one of their sources, so the list is scanned.
    if (found->Count == 1) {
        return found->Source == source;
    }
    return std::any_of(Entries.cbegin(), Entries.cend(), [&](const QueueEntry& entry) {
        return entry.InFile == source && entry.OutFile == target;
    });
}

void QueueModel::Index(const QueueEntry& entry) {
    if (entry.SizeBytes < 0) {
        ++SizesUnknown;
    } else {
        BytesKnown += entry.SizeBytes;
    }
    TargetUse& use = Targets[entry.OutFile];
    // Only the first entry with a target sets Source; later ones just raise the count.
    if (use.Count++ == 0) {
        use.Source = entry.InFile;
    }
}

// Once the entry has left Entries.
void QueueModel::Unindex(const QueueEntry& entry) {
    if (entry.SizeBytes < 0) {
        --SizesUnknown;
    } else {
        BytesKnown -= entry.SizeBytes;
    }
    const auto found = Targets.find(entry.OutFile);
    if (found == Targets.end()) {
        return;
    }
    if (--found->Count <= 0) {
        Targets.erase(found);
    } else if (found->Count == 1) {
        // Holds relies on Source again once a single entry is left, so it is taken from that
        // entry: with A and B on one target, removing A puts B's source here. The search finds B
        // because A is already out of Entries.
        const auto left = std::find_if(Entries.cbegin(), Entries.cend(), [&](const QueueEntry& e) {
            return e.OutFile == entry.OutFile;
        });
        found->Source = left != Entries.cend() ? left->InFile : QByteArray();
    }
}

void QueueModel::IndexAll() {
    Targets.clear();
    BytesKnown = 0;
    SizesUnknown = 0;
    Targets.reserve(Entries.size());
    for (const QueueEntry& entry : Entries) {
        Index(entry);
    }
}

void QueueModel::Add(const QueueEntry& entry) {
    ++EditCount;
    // Raised along with EditCount, so equal growth of both tells a saver that rows were only
    // appended.
    ++AppendCount;
    beginInsertRows(QModelIndex(), Count(), Count());
    Entries.push_back(entry);
    Index(entry);
    endInsertRows();
}

void QueueModel::Remove(int row) {
    if (row < 0 || row >= Count()) {
        return;
    }
    ++EditCount;
    beginRemoveRows(QModelIndex(), row, row);
    Unindex(Entries.takeAt(row));
    endRemoveRows();
}

void QueueModel::Move(int from, int before) {
    if (from < 0 || from >= Count() || before < 0 || before > Count() || before == from ||
        before == from + 1) {
        return; // in its place already
    }
    ++EditCount;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), before);
    // beginMoveRows takes the destination as numbered before the move, QList::move the index after
    // it: row 1 put in front of row 4 ends at index 3.
    Entries.move(from, before > from ? before - 1 : before);
    endMoveRows();
}

std::optional<QueueEntry> QueueModel::TakeFirst() {
    if (Entries.isEmpty()) {
        return std::nullopt;
    }
    // EditCount stays as it is, which lets a save count this entry as finished instead of
    // renumbering the rest.
    ++TakenCount;
    beginRemoveRows(QModelIndex(), 0, 0);
    QueueEntry first = Entries.takeFirst();
    Unindex(first);
    endRemoveRows();
    return first;
}

void QueueModel::Clear() {
    Replace({});
}

void QueueModel::Replace(QList<QueueEntry> entries) {
    ++EditCount;
    beginResetModel();
    Entries = std::move(entries);
    IndexAll();
    endResetModel();
}

int QueueModel::rowCount(const QModelIndex& parent) const {
    // Rows of a table have no children, so a valid parent has none.
    return parent.isValid() ? 0 : Count();
}

int QueueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant QueueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) {
        return {};
    }
    const QueueEntry& entry = Entries.at(index.row());
    // The column plays no part until the switch below, so every cell of a row answers these roles
    // alike.
    if (role == InFileRole) {
        return entry.InFile;
    }
    if (role == OutFileRole) {
        return entry.OutFile;
    }
    if (role == CopyDiffersRole) {
        return entry.CopyDiffers;
    }
    if (role == SizeBytesRole) {
        return qlonglong(entry.SizeBytes);
    }
    if (role == FailedReasonRole) {
        return entry.FailedReason;
    }
    if (role == Qt::ToolTipRole) {
        return entry.FailedReason.isEmpty()
                   ? QVariant()
                   : QVariant(QStringLiteral("Ошибка: ") + entry.FailedReason);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case FilePathColumn:
        return PathText(entry.FilePath);
    case FileNameColumn:
        return PathText(entry.FileName);
    case SizeFileColumn:
        return entry.SizeFile;
    case OutFileColumn:
        return PathText(entry.OutFile);
    default:
        return {};
    }
}

QVariant QueueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return section == SizeFileColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case FilePathColumn:
        return QStringLiteral("File path");
    case FileNameColumn:
        return QStringLiteral("File name");
    case SizeFileColumn:
        return QStringLiteral("File size");
    case OutFileColumn:
        return QStringLiteral("SaveTo");
    default:
        return {};
    }
}

Qt::ItemFlags QueueModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}
