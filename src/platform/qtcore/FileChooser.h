#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// An open or save dialog as the Prompts seam sees it: the window's own file dialogs are one, and
// a widget test answers in place of the user through these few calls.
class FileChooser {
public:
    FileChooser() = default;
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;
    virtual ~FileChooser() = default;

    virtual QString Title() const = 0;
    // The folder it shows, and the paths it would hand back as it stands.
    virtual QString Directory() const = 0;
    virtual QStringList Proposed() const = 0;
    // Shows the dialog modally until the user chooses or cancels; the chosen paths, or nothing.
    virtual std::optional<QStringList> Choose() = 0;
    // What the dialog keeps after `chosen` was chosen: the first one's folder and name.
    virtual void KeepChoice(const QStringList& chosen) = 0;
};
