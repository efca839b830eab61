// Choosing the sources in the open dialog and the first one's target in the save dialog.
#include "platform/qtcore/Prompts.h"
#include "queue/PathSplit.h"
#include "window/Mainwnd.h"

#include <QFileDialog>
#include <QPushButton>

bool TMainWndForm::ChooseFiles(bool replace) {
    // The open dialog proposes the name it kept from its last use; only its folder is set here.
    if (!Settings.SourcePath.isEmpty()) {
        OpenDialog->setDirectory(Settings.SourcePath);
    }
    const std::optional<QStringList> sources = Prompter.ExecFileDialog(*OpenDialog);
    if (!sources || sources->isEmpty()) {
        return false;
    }
    const PathParts first = SplitPath(sources->front());
    Settings.SourcePath = first.Directory;
    if (!Settings.SaveToPath.isEmpty()) {
        SaveDialog->setDirectory(Settings.SaveToPath);
    }
    SaveDialog->selectFile(first.Name);
    const std::optional<QStringList> targets = Prompter.ExecFileDialog(*SaveDialog);
    if (!targets || targets->isEmpty()) {
        return false;
    }
    const QString target = targets->front();
    Settings.SaveToPath = SplitPath(target).Directory;

    if (replace) {
        Queue.Clear();
    }
    for (qsizetype i = 0; i < sources->size(); ++i) {
        if (i == 0) {
            AddToQueue(sources->at(i), target, false);
        } else {
            AddToQueue(sources->at(i), Settings.SaveToPath, true); // under its own name
        }
    }
    NextFileButton->setEnabled(Queue.Count() > 0);
    return true;
}

void TMainWndForm::AddFileButtonClick(QObject*) {
    ChooseFiles(false);
}
