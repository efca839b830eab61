#pragma once

#include "support/RecordedPrompts.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <vector>

// The seam of a widget test: as RecordedPrompts, and dialogs are answered from the scripts the
// test queued; a dialog without a script is cancelled.
class ScriptedPrompts final : public RecordedPrompts {
public:
    struct FileDialogUse {
        QString Title;
        QString Directory;
        QStringList Proposed; // what the dialog would have returned as it stood
    };
    using DialogScript = std::function<int(QDialog&)>;

    // Answers the next modal dialog: the script may fill its controls, and returns the result.
    void AnswerDialog(DialogScript script) { DialogScripts.push_back(std::move(script)); }
    void AnswerDialog(int result) {
        AnswerDialog([result](QDialog&) { return result; });
    }
    // Answers the next file dialog with these paths; an empty optional cancels it.
    void AnswerFiles(std::optional<QStringList> files) { FileAnswers.push_back(std::move(files)); }

    int ExecDialog(QDialog& dialog) override {
        Dialogs.push_back(dialog.objectName());
        if (DialogScripts.empty()) {
            return QDialog::Rejected;
        }
        DialogScript script = std::move(DialogScripts.front());
        DialogScripts.pop_front();
        return script(dialog);
    }

    std::optional<QStringList> ExecFileDialog(FileChooser& dialog) override {
        FileDialogs.push_back({dialog.Title(), dialog.Directory(), dialog.Proposed()});
        if (FileAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<QStringList> answer = std::move(FileAnswers.front());
        FileAnswers.pop_front();
        if (answer && !answer->isEmpty()) {
            // As the real dialog does, it starts in the chosen directory with that name next time.
            dialog.KeepChoice(*answer);
        }
        return answer;
    }

    QStringList Dialogs;
    std::vector<FileDialogUse> FileDialogs;

private:
    std::deque<DialogScript> DialogScripts;
    std::deque<std::optional<QStringList>> FileAnswers;
};
