#pragma once

#include "app/StartOptions.h"
#include "platform/qtcore/Guarded.h"
#include "platform/registry/Registry.h"
#include "queue/QueueEntry.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "window/mainwnd/Mainwnd.h"

#include <QByteArray>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

// A main window started as the program starts it, with a scripted seam and its store in a
// throw-away XDG_CONFIG_HOME. A second connection to the same store prepares and checks it, as
// netcarry-reg would.
class StartupFixture {
public:
    struct Entry {
        QString Source;
        QString Target;
        QString Size = QStringLiteral("1000б");
    };

    StartupFixture() : FormerConfig(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Dir.Path().string()));
    }
    ~StartupFixture() {
        Window.reset();
        qputenv("XDG_CONFIG_HOME", FormerConfig);
    }
    StartupFixture(const StartupFixture&) = delete;
    StartupFixture& operator=(const StartupFixture&) = delete;

    // The window's construction and OnCreate, with the error box as the program's boundary.
    TMainWndForm& Create(const QStringList& arguments = {}) {
        std::vector<QByteArray> bytes;
        for (const QString& argument : arguments) {
            bytes.push_back(argument.toUtf8());
        }
        return CreateWithBytes(bytes);
    }
    // The same with arguments as argv's bytes, which need not be UTF-8.
    TMainWndForm& CreateWithBytes(const std::vector<QByteArray>& arguments) {
        Window = std::make_unique<TMainWndForm>(Prompts, Modals);
        GiveArguments(*Window, arguments);
        Guarded(Prompts, [&] { Window->OnCreate(Window.get()); });
        return *Window;
    }
    // Gives `window` what the program entry reads from `arguments`, as the program does.
    static void GiveArguments(TMainWndForm& window, const std::vector<QByteArray>& arguments) {
        std::ostringstream said; // what the entry says about them, on stderr in the program
        const StartOptions options = ReadStartOptions(arguments, WorkingFolder(), said);
        window.ContinueMode = options.Continue;
        window.CommandLine = options.WindowArguments;
    }
    // Closes the window as the user does; the program would end now.
    void Close() {
        Window->close();
        Window.reset();
    }

    TRegistry& Store() {
        if (!Registry) {
            Registry = std::make_unique<TRegistry>(TRegistry::DefaultPath());
        }
        return *Registry;
    }
    void StoreSetting(const char* name, int value) {
        Store().OpenKey("\\Software\\Quellvane\\Netcarry", true);
        Store().WriteInteger(name, value);
    }
    std::string StoredText(const char* name) {
        Store().OpenKey("\\Software\\Quellvane\\Netcarry", true);
        return Store().ValueExists(name) ? Store().ReadString(name) : std::string("<none>");
    }
    void StoreQueue(const std::vector<Entry>& entries) {
        Store().OpenKey(QueueKey, true);
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const std::string index = std::to_string(n);
            Store().WriteString("InFile" + index, entries[n].Source.toStdString());
            Store().WriteString("OutFile" + index, entries[n].Target.toStdString());
            Store().WriteString("SizeFile" + index, entries[n].Size.toStdString());
        }
    }
    // The stored sources, entry by entry.
    QStringList StoredSources() {
        Store().OpenKey(QueueKey, true);
        QStringList sources;
        for (int n = 0; Store().ValueExists("InFile" + std::to_string(n)); ++n) {
            sources << QString::fromStdString(Store().ReadString("InFile" + std::to_string(n)));
        }
        return sources;
    }

    QString MakeFile(const char* name, std::size_t size = 1000) const {
        const std::string path = Dir.File(name);
        std::ofstream(path, std::ios::binary) << std::string(size, 'n');
        return QString::fromStdString(path);
    }
    QString Folder() const { return QString::fromStdString(Dir.Path().string()) + '/'; }

    // The queue's rows: their sources (the hidden InFile) and their targets (OutFile).
    QStringList Rows() const { return Column(&QueueEntry::InFile); }
    QStringList RowTargets() const { return Column(&QueueEntry::OutFile); }

    static inline const std::string QueueKey = "\\Software\\Quellvane\\Netcarry\\File Queue";

    TempDir Dir;
    ScriptedPrompts Prompts;
    ModalWindows Modals; // none unless a test puts its own in
    std::unique_ptr<TMainWndForm> Window;

private:
    QStringList Column(QByteArray QueueEntry::*field) const {
        QStringList texts;
        for (const QueueEntry& entry : Window->Queue.All()) {
            texts << QString::fromUtf8(entry.*field);
        }
        return texts;
    }

    QByteArray FormerConfig;
    std::unique_ptr<TRegistry> Registry;
};
