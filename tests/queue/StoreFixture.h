#pragma once

#include "platform/registry/Registry.h"
#include "queue/NewEntry.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"
#include "queue/QueueStore.h"
#include "support/StoredQueue.h"
#include "support/TempDir.h"

#include <QFile>
#include <QIdentityProxyModel>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A queue and its own store in a temporary folder, without a window. Rows and stored entries are
// compared as "InFile|OutFile|SizeFile" texts.
struct StoreFixture {
    std::string StorePath() const { return Dir.File("registry.sqlite3"); }
    QString Path(const QString& name) const {
        return QString::fromStdString(Dir.Path().string()) + QLatin1Char('/') + name;
    }
    // A file of `size` bytes in the temporary folder; its full path.
    QString MakeFile(const QString& name, std::uintmax_t size = 100) const {
        const QString path = Path(name);
        std::ofstream(QFile::encodeName(path).toStdString(), std::ios::binary);
        std::filesystem::resize_file(QFile::encodeName(path).toStdString(), size);
        return path;
    }

    QStringList Rows() const {
        QStringList rows;
        for (const QueueEntry& entry : Queue.All()) {
            rows << entry.InFile + '|' + entry.OutFile + '|' + entry.SizeFile;
        }
        return rows;
    }
    void AddRows(const QStringList& sources) {
        for (const QString& source : sources) {
            Queue.Add(NewQueueEntry(source.toUtf8(), ("/in/" + source).toUtf8(), false));
        }
    }
    void Save() { SaveQueue(Registry, Queue, std::nullopt); }
    void Load() { LoadQueue(Registry, Queue); }

    QStringList StoredEntries() const { return StoredQueue{StorePath()}.Entries(); }
    QStringList StoredNames() const { return StoredQueue{StorePath()}.Names(); }
    void Store(const std::vector<std::pair<std::string, std::string>>& values) const {
        StoredQueue{StorePath()}.Store(values);
    }
    void StoreEntry(int n, const std::string& in, const std::string& out,
                    const std::string& size) const {
        StoredQueue{StorePath()}.StoreEntry(n, in, out, size);
    }

    TempDir Dir;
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
