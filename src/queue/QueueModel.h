#pragma once

#include "queue/QueueEntry.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <cstdint>
#include <optional>

// The queue: its entries, row 0 the next file, in the four columns the list shows (FilePath,
// FileName, SizeFile, OutFile). InFile has no column; every cell gives it under InFileRole. The
// paths show as text; InFileRole and OutFileRole give their bytes, SizeBytesRole the exact size,
// FailedReasonRole why the entry's last try failed, which is also the tooltip of its row.
// The current transfer is never a row.
class QueueModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int InFileRole = Qt::UserRole;
    static constexpr int OutFileRole = Qt::UserRole + 1;
    static constexpr int CopyDiffersRole = Qt::UserRole + 2;
    static constexpr int SizeBytesRole = Qt::UserRole + 3;
    static constexpr int FailedReasonRole = Qt::UserRole + 4;

    explicit QueueModel(QObject* parent = nullptr);
    QueueModel(const QueueModel&) = delete;
    QueueModel& operator=(const QueueModel&) = delete;

    int Count() const { return static_cast<int>(Entries.size()); }
    const QueueEntry& At(int row) const { return Entries.at(row); }
    const QList<QueueEntry>& All() const { return Entries; }

    // Every change but TakeFirst counts in Edits, TakeFirst in Taken: whoever saw both counts
    // knows, while Edits stays, that the rows are the rows it saw less the difference in Taken at
    // the head, without comparing them.
    std::uint64_t Edits() const { return EditCount; }
    std::uint64_t Taken() const { return TakenCount; }
    // The rows added at the end (each counts in Edits too): while Edits has grown by exactly as
    // much, the rows are the ones seen less those taken, and these behind them.
    std::uint64_t Appended() const { return AppendCount; }

    // Whether an entry has this target, or this source and this target: asked for every file a
    // walk finds, so the targets are kept indexed.
    bool HasTarget(const QByteArray& target) const { return Targets.contains(target); }
    bool Holds(const QByteArray& source, const QByteArray& target) const;
    // The sizes of all entries, kept as they come and go, as the status asks every second and a
    // long queue has 100,000: the known ones summed, and how many are not known.
    std::int64_t KnownBytes() const { return BytesKnown; }
    int UnknownSizes() const { return SizesUnknown; }

    void Add(const QueueEntry& entry);
    void Remove(int row); // a row that is not there is ignored
    // Puts row `from` in front of the row that is `before` now (Count() for the end).
    void Move(int from, int before);
    // Row 0, taken out of the queue; nothing when the queue is empty.
    std::optional<QueueEntry> TakeFirst();
    void Clear();
    void Replace(QList<QueueEntry> entries);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    void Index(const QueueEntry& entry);
    void Unindex(const QueueEntry& entry);
    void IndexAll();

    QList<QueueEntry> Entries;
    // Each target with the source of an entry that has it, and how many have it: one, but for
    // entries added by hand with another's target.
    struct TargetUse {
        QByteArray Source;
        int Count = 0;
    };
    QHash<QByteArray, TargetUse> Targets;
    std::uint64_t EditCount = 0;
    std::uint64_t TakenCount = 0;
    std::uint64_t AppendCount = 0;
    std::int64_t BytesKnown = 0;
    int SizesUnknown = 0;
};
