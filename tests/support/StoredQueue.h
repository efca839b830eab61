#pragma once

#include "platform/registry/Registry.h"
#include "queue/QueueKey.h"

#include <QStringList>
#include <string>
#include <utility>
#include <vector>

// The stored queue of the store file at `StorePath`, as another copy of the program reads and
// writes it. Entries are "InFile|OutFile|SizeFile" texts.
struct StoredQueue {
    std::string StorePath;

    // Entries from 0 up to the first one that lacks a value.
    QStringList Entries() const {
        TRegistry other(StorePath);
        QStringList entries;
        if (!other.OpenKey(QueueKey, false)) {
            return entries;
        }
        for (int n = 0;; ++n) {
            const std::string i = std::to_string(n);
            if (!other.ValueExists("InFile" + i) || !other.ValueExists("OutFile" + i) ||
                !other.ValueExists("SizeFile" + i)) {
                return entries;
            }
            entries << QString::fromStdString(other.ReadString("InFile" + i) + '|' +
                                              other.ReadString("OutFile" + i) + '|' +
                                              other.ReadString("SizeFile" + i));
        }
    }
    // Every value name in the queue's key, in the store's order.
    QStringList Names() const {
        TRegistry other(StorePath);
        QStringList names;
        if (other.OpenKey(QueueKey, false)) {
            for (const std::string& name : other.GetValueNames()) {
                names << QString::fromStdString(name);
            }
        }
        return names;
    }
    void Store(const std::vector<std::pair<std::string, std::string>>& values) const {
        TRegistry other(StorePath);
        other.OpenKey(QueueKey, true);
        for (const auto& [name, text] : values) {
            other.WriteString(name, text);
        }
    }
    void StoreEntry(int n, const std::string& in, const std::string& out,
                    const std::string& size) const {
        const std::string i = std::to_string(n);
        Store({{"InFile" + i, in}, {"OutFile" + i, out}, {"SizeFile" + i, size}});
    }
};
