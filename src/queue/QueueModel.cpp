#include "queue/QueueModel.h"

#include "queue/PathText.h"

#include <utility>

QueueModel::QueueModel(QObject* parent) : QAbstractTableModel(parent) {}

// A path holds no zero byte, so the zero keeps the two apart.
QByteArray QueueModel::PairKey(const QByteArray& source, const QByteArray& target) {
    return target + '\0' + source;
}

void QueueModel::Index(const QueueEntry& entry) {
    ++TargetCount[entry.OutFile];
    ++PairCount[PairKey(entry.InFile, entry.OutFile)];
}

void QueueModel::Unindex(const QueueEntry& entry) {
    const auto drop = [](QHash<QByteArray, int>& counts, const QByteArray& key) {
        if (const auto found = counts.find(key); found != counts.end() && --*found <= 0) {
            counts.erase(found);
        }
    };
    drop(TargetCount, entry.OutFile);
    drop(PairCount, PairKey(entry.InFile, entry.OutFile));
}

void QueueModel::IndexAll() {
    TargetCount.clear();
    PairCount.clear();
    TargetCount.reserve(Entries.size());
    PairCount.reserve(Entries.size());
    for (const QueueEntry& entry : Entries) {
        Index(entry);
    }
}

void QueueModel::Add(const QueueEntry& entry) {
    ++EditCount;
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
    Unindex(Entries.at(row));
    Entries.removeAt(row);
    endRemoveRows();
}

void QueueModel::Move(int from, int before) {
    if (from < 0 || from >= Count() || before < 0 || before > Count() || before == from ||
        before == from + 1) {
        return; // in its place already
    }
    ++EditCount;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), before);
    Entries.move(from, before > from ? before - 1 : before);
    endMoveRows();
}

std::optional<QueueEntry> QueueModel::TakeFirst() {
    if (Entries.isEmpty()) {
        return std::nullopt;
    }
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
