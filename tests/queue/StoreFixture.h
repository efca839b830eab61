#pragma once

#include "platform/registry/Registry.h"
#include "queue/NewEntry.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"
#include "queue/QueueStore.h"
#include "support/StoreFolder.h"

#include <QIdentityProxyModel>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A queue and its own store in a temporary folder, without a window. Rows and stored entries are
// compared as "InFile|OutFile|SizeFile" texts.
struct StoreFixture : StoreFolder {
    QStringList Rows() const { return EntryTexts(Queue); }
    void AddRows(const QStringList& sources) {
        for (const QString& source : sources) {
            Queue.Add(NewQueueEntry(source.toUtf8(), ("/in/" + source).toUtf8(), false));
        }
    }
    void Save() { SaveQueue(Registry, Queue, std::nullopt); }
    void Load() { LoadQueue(Registry, Queue); }

    TRegistry Registry{StorePath()};
    QueueModel Queue;

    // The stored queue as another copy of the program loads it, with that copy's store.
    struct Loaded {
        explicit Loaded(const std::string& storePath) : Registry(storePath) {
            LoadQueue(Registry, Queue);
        }
        QStringList Rows() const {
            QStringList rows;
            for (const QueueEntry& entry : Queue.All()) {
                rows << entry.InFile + '|' + entry.OutFile + '|' + entry.SizeFile;
            }
            return rows;
        }
        TRegistry Registry;
        QueueModel Queue;
    };
};

// The queue as the save sees it, running `Reading` when the save takes the source of `row`, so a
// test can look at the store in the middle of a save or make the save fail there.
class WatchedQueue final : public QIdentityProxyModel {
public:
    WatchedQueue(QueueModel& queue, int row, std::function<void()> reading)
        : Row(row), Reading(std::move(reading)) {
        setSourceModel(&queue);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == QueueModel::InFileRole && index.row() == Row) {
            Reading();
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    int Row;
    std::function<void()> Reading;
};
