#pragma once

#include "platform/registry/Registry.h"
#include "queue/QueueEntry.h"
#include "queue/QueueKey.h"
#include "support/ScriptedPrompts.h"
#include "support/StoredQueue.h"
#include "support/TempDir.h"
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"

#include <QFile>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

// A main window with a scripted seam and its own store in a temporary folder. Rows and stored
// entries are compared as "InFile|OutFile|SizeFile" texts.
struct QueueFixture {
    QueueFixture() {
        Window.Registry = std::make_unique<TRegistry>(StorePath());
        Window.Settings.AutoSave = false;
    }
    ~QueueFixture() { Window.Control.StopLiveJob(); }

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

    // Rows of the queue, row 0 first.
    QStringList Rows() const {
        QStringList rows;
        for (const QueueEntry& entry : Window.Queue.All()) {
            rows << entry.InFile + '|' + entry.OutFile + '|' + entry.SizeFile;
        }
        return rows;
    }
    // Adds rows without saving them.
    void AddRows(const QStringList& sources) {
        const bool autoSave = std::exchange(Window.Settings.AutoSave, false);
        for (const QString& source : sources) {
            Window.AddToQueue(source.toUtf8(), ("/in/" + source).toUtf8(), false);
        }
        Window.Settings.AutoSave = autoSave;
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

    // A job for a small file (or for a source that does not open) that stays live until the test
    // serves it: without a waker its notifications wait for WaitFor.
    void StartLiveJob(bool sourceOpens = true) {
        const QString source = sourceOpens ? MakeFile("current.bin", 5000) : Path("missing.bin");
        const QString target = Path("current.copy");
        Job = TDownloadThread::Create(source.toStdString(), target.toStdString(), 65536, 0, 5,
                                      Window.Control);
        Window.Control.Stage(Job, source.toUtf8(), target.toUtf8(), TransferPhase::Opening);
    }

    TempDir Dir;
    ScriptedPrompts Prompts;
    std::shared_ptr<TDownloadThread> Job; // the last job started; the window lets it go at its end
    TMainWndForm Window{Prompts};
};
