#pragma once

#include "platform/qtcore/Prompts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The seam of a test without widgets: nothing modal ever opens. Every box, sound and program
// start is recorded; every dialog is cancelled. ScriptedPrompts adds answered dialogs on top.
class RecordedPrompts : public Prompts {
public:
    struct Message {
        QString Text;
        QString Caption;
        MessageIcon Icon;
    };

    void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) override {
        Messages.push_back({text, caption, icon});
        if (WhileMessageShows) {
            WhileMessageShows(); // the box is open now: what the program shows behind it
        }
    }
    void ShowError(const QString& message) override { Errors.push_back(message); }
    // Recorded as ShowMessage and ShowError are. The box is answered at once, as by a user who
    // presses OK straight away, unless the test keeps it open (KeepBoxesOpen) to close it later.
    void OpenMessage(const QString& text, const QString& caption, MessageIcon icon,
                     std::function<void()> closed) override {
        ShowMessage(text, caption, icon);
        if (KeepBoxesOpen) {
            OpenBoxes.push_back(std::move(closed));
        } else if (closed) {
            closed();
        }
    }
    void OpenError(const QString& message) override { ShowError(message); }
    // Answers the boxes kept open, the oldest first, as their OK does.
    void CloseBoxes() {
        while (!OpenBoxes.empty()) {
            std::function<void()> closed = std::move(OpenBoxes.front());
            OpenBoxes.erase(OpenBoxes.begin());
            if (closed) {
                closed();
            }
        }
    }
    int ExecDialog(QDialog&) override { return 0; } // QDialog::Rejected
    std::optional<QStringList> ExecFileDialog(FileChooser&) override { return std::nullopt; }
    void PlayAlert() override { ++Alerts; }
    void StartProgram(const QString& path) override { StartedPrograms.push_back(path); }
    bool Unattended() const override { return NoOneWatches; }
    void Log(const QString& line) override { LogLines << line; }

    std::function<void()> WhileMessageShows;
    bool KeepBoxesOpen = false;
    std::vector<std::function<void()>> OpenBoxes; // what follows each box kept open
    std::vector<Message> Messages;
    QStringList Errors;
    int Alerts = 0;
    QStringList StartedPrograms;
    bool NoOneWatches = false; // an unattended run
    QStringList LogLines;
};

// The first line of a box's or a notification's text: the words it always had, before the file
// and the reason below them.
inline QString Sentence(const QString& text) {
    return text.section(u'\n', 0, 0);
}
inline QString Sentence(const RecordedPrompts::Message& message) {
    return Sentence(message.Text);
}
inline QStringList Sentences(const QStringList& texts) {
    QStringList first;
    for (const QString& text : texts) {
        first << Sentence(text);
    }
    return first;
}
