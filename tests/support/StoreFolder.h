#pragma once

#include "platform/registry/Registry.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"
#include "support/StoredQueue.h"
#include "support/TempDir.h"

#include <QFile>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// A temporary folder with a store file of its own and the files a queue test makes beside it.
// Stored entries are "InFile|OutFile|SizeFile" texts.
struct StoreFolder {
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

    QStringList StoredEntries() const { return StoredQueue{StorePath()}.Entries(); }
    QStringList StoredNames() const { return StoredQueue{StorePath()}.Names(); }
    void Store(const std::vector<std::pair<std::string, std::string>>& values) const {
        StoredQueue{StorePath()}.Store(values);
    }
    void StoreEntry(int n, const std::string& in, const std::string& out,
                    const std::string& size) const {
        StoredQueue{StorePath()}.StoreEntry(n, in, out, size);
    }
    // Every value of the queue's key as "Name=text", a DWORD as "Name=#n", in the store's order:
    // what a save left of entries the program could not read.
    QStringList StoredValues() const {
        TRegistry other(StorePath());
        QStringList values;
        if (!other.OpenKey(QueueKey, false)) {
            return values;
        }
        for (const std::string& name : other.GetValueNames()) {
            const QString shown = other.GetDataType(name) == RegDataType::Dword
                                      ? "#" + QString::number(other.ReadInteger(name))
                                      : QString::fromStdString(other.ReadString(name));
            values << QString::fromStdString(name) + '=' + shown;
        }
        return values;
    }
    // An integer where the queue keeps texts, as a damaged or foreign store holds it.
    void StoreInteger(const std::string& name, std::int32_t value) const {
        TRegistry other(StorePath());
        other.OpenKey(QueueKey, true);
        other.WriteInteger(name, value);
    }

    TempDir Dir;
};

// The rows of `queue`, row 0 first, as "InFile|OutFile|SizeFile" texts.
inline QStringList EntryTexts(const QueueModel& queue) {
    QStringList rows;
    for (const QueueEntry& entry : queue.All()) {
        rows << entry.InFile + '|' + entry.OutFile + '|' + entry.SizeFile;
    }
    return rows;
}
