#pragma once

#include "ProgramRun.h"
#include "format/SizeTimeText.h"
#include "platform/registry/Registry.h"
#include "queue/FolderCopies.h"
#include "queue/FolderWalk.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <string>

// Walks the folder `source` into `into` as the window does and stores what it found in the
// store at `storePath`: the files as entries of the queue, the folder beside them. The number of
// entries stored.
inline int StoreWalkedFolder(const QByteArray& source, const QByteArray& into,
                             const std::string& storePath,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(1000)) {
    int argc = 1;
    char name[] = "e2e";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TRegistry store(storePath);
    FolderWalk walk(source, into);
    int n = 0;
    QEventLoop loop;
    QObject::connect(
        &walk, &FolderWalk::Found, [&](const QList<WalkedFile>& files, const WalkCount&) {
            store.OpenKey(QueueKey, true);
            for (const WalkedFile& file : files) {
                const std::string index = std::to_string(n++);
                store.WriteStringBytes("InFile" + index, file.Source);
                store.WriteStringBytes("OutFile" + index, file.Target);
                store.WriteString("SizeFile" + index, FormatSize(file.Size).toStdString());
            }
        });
    QObject::connect(&walk, &FolderWalk::Ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::chrono::seconds(20), &loop, &QEventLoop::quit);
    SaveFolderCopies(store, {{walk.SourceRoot(), walk.TargetRoot()}});
    walk.Start(limit);
    loop.exec();
    return n;
}
