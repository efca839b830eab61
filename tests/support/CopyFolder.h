#pragma once

#include "platform/registry/Registry.h"
#include "queue/QueueKey.h"
#include "support/SourceFile.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

// A temporary folder of source files and their copies, "copy-" and the source's name.
struct CopyFolder {
    // A source file of `size` bytes, each file with bytes of its own.
    QByteArray Source(const std::string& name, std::int64_t size) {
        WriteSourceFile(Dir.File(name), name, size);
        return Path(name);
    }
    QByteArray Path(const std::string& name) const {
        return QByteArray::fromStdString(Dir.File(name));
    }
    QByteArray Target(const std::string& name) const { return Path("copy-" + name); }

    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Copied(const std::string& name) const {
        return QFile::exists(Target(name)) && Contents(Path(name)) == Contents(Target(name));
    }

    TempDir Dir;
};

// The sources of the queue stored in `registry`, entry 0 first.
inline QStringList StoredSources(TRegistry& registry) {
    QStringList sources;
    registry.OpenKey(QueueKey, true);
    for (int n = 0; registry.ValueExists("InFile" + std::to_string(n)); ++n) {
        sources << QString::fromStdString(registry.ReadString("InFile" + std::to_string(n)));
    }
    return sources;
}
