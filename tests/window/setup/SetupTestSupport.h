#pragma once

#include "settings/Settings.h"
#include "window/setup/DirectoryPicker.h"
#include "window/setup/SetupPrompts.h"
#include "window/setup/Setupwnd.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <deque>
#include <functional>
#include <vector>

// The modal seam of these tests: the dialog is never shown modally. A queued script plays the user
// on the hidden dialog and returns its result; without a script the dialog is cancelled. Message
// boxes and error boxes are recorded.
class ScriptedSetupPrompts final {
public:
    struct Message {
        QString Text;
        QString Caption;
    };
    using Script = std::function<int(TSetupDialog&)>;

    void Answer(Script script) { Scripts.push_back(std::move(script)); }
    void AnswerOk() {
        Answer([](TSetupDialog&) { return QDialog::Accepted; });
    }

    SetupPrompts Prompts() {
        return {[this](QDialog& dialog) { return Exec(dialog); },
                [this](const QString& text, const QString& caption) {
                    Messages.push_back({text, caption});
                },
                [this](const QString& message) { Errors.append(message); }};
    }

    int Shown = 0;
    std::vector<Message> Messages;
    QStringList Errors;

private:
    int Exec(QDialog& dialog) {
        ++Shown;
        if (Scripts.empty()) {
            return QDialog::Rejected;
        }
        Script script = std::move(Scripts.front());
        Scripts.pop_front();
        return script(static_cast<TSetupDialog&>(dialog));
    }

    std::deque<Script> Scripts;
};

// Makes `path` the process's current directory until the end of the scope.
class CurrentDirectory final {
public:
    explicit CurrentDirectory(const QString& path) : Previous(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    ~CurrentDirectory() { QDir::setCurrent(Previous); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString Previous;
};

// A folder below `base`, made with its parents; its path with symbolic links resolved, as the
// process's current directory reports it.
inline QString MakeFolder(const QString& base, const QString& relative) {
    QDir(base).mkpath(relative);
    return QDir(QDir(base).filePath(relative)).canonicalPath();
}

// Whether a directory label shows `path`, whole or shortened with "...".
inline bool LabelShows(const QString& label, const QString& path) {
    const qsizetype dots = label.indexOf(QStringLiteral("..."));
    return label == path || (dots >= 0 && path.endsWith(label.mid(dots + 3))) ||
           path.endsWith(QLatin1Char('/') + label);
}

// Volumes mounted at `roots`, as the mount table would list them.
inline std::vector<MountPoint> MountsAt(const QStringList& roots) {
    std::vector<MountPoint> mounts;
    for (const QString& root : roots) {
        mounts.push_back({QFile::encodeName(root), "ext4", "/dev/test"});
    }
    return mounts;
}

inline VolumeLister Volumes(QStringList roots) {
    return [roots] { return MountsAt(roots); };
}
