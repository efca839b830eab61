#include "queue/QueueModel.h"

#include "queue/PathText.h"

#include <utility>

QueueModel::QueueModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueueModel::Add(const QueueEntry& entry) {
    ++EditCount;
    beginInsertRows(QModelIndex(), Count(), Count());
    Entries.push_back(entry);
    endInsertRows();
}

void QueueModel::Remove(int row) {
    if (row < 0 || row >= Count()) {
        return;
    }
    ++EditCount;
    beginRemoveRows(QModelIndex(), row, row);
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
