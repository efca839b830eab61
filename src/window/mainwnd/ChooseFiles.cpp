// Choosing the sources in the open dialog and the first one's target in the save dialog.
#include "platform/qtcore/Prompts.h"
#include "queue/PathSplit.h"
#include "queue/PathText.h"
#include "window/filedialog/FileDialog.h"
#include "window/mainwnd/DialogPaths.h"
#include "window/mainwnd/Mainwnd.h"

#include <QPushButton>
#include <QScopedValueRollback>

namespace {

// No one could answer the dialog of that title: the choice is cancelled, and the log says so.
void NotShown(Prompts& prompter, const QString& title) {
    prompter.Log(QStringLiteral("the window \"%1\" needs a display; cancelled").arg(title));
}

} // namespace

std::optional<QByteArray> TMainWndForm::ChooseTarget(const QByteArray& proposedName) {
    FileDialog* saveDialog = UsedSaveDialog();
    if (saveDialog == nullptr) {
        NotShown(Prompter, QStringLiteral("Сохранить файл"));
        return std::nullopt;
    }
    if (!Settings.SaveToPath.isEmpty()) {
        saveDialog->SetDirectory(PathText(Settings.SaveToPath));
    }
    saveDialog->SetFileName(PathText(proposedName));
    const std::optional<QStringList> chosen = Prompter.ExecFileDialog(*saveDialog);
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QByteArray> target = TargetOfAnswer(chosen->front(), proposedName);
    if (!target) {
        Prompter.ShowError(UnnamedPathMessage(chosen->front()));
        return std::nullopt;
    }
    Settings.SaveToPath = SplitPath(*target).Directory;
    return target;
}

bool TMainWndForm::ChooseFiles(bool replace) {
    // The open dialog proposes the name it kept from its last use; only its folder is set here.
    FileDialog* openDialog = UsedOpenDialog();
    if (openDialog == nullptr) {
        NotShown(Prompter, QStringLiteral("Открыть файлы"));
        return false;
    }
    if (!Settings.SourcePath.isEmpty()) {
        openDialog->SetDirectory(PathText(Settings.SourcePath));
    }
    const std::optional<QStringList> chosen = Prompter.ExecFileDialog(*openDialog);
    if (!chosen || chosen->isEmpty()) {
        return false;
    }
    const ChosenSources chosenSources = SourcesOfAnswer(*chosen);
    if (!chosenSources.Refused.isEmpty()) {
        Prompter.ShowError(UnnamedPathMessage(chosenSources.Refused));
        return false;
    }
    const QByteArrayList* sources = &chosenSources.Paths;
    const PathParts first = SplitPath(sources->front());
    Settings.SourcePath = first.Directory;
    const std::optional<QByteArray> target = ChooseTarget(first.Name);
    if (!target) {
        return false;
    }
    const QByteArray targetDirectory = SplitPath(*target).Directory;

    if (replace) {
        Queue.Clear();
        ForgetUnreadEntries();
    }
    // The transfer given up for the new queue keeps no claim on its target.
    const QScopedValueRollback replacing(ReplacingQueue, replace);
    for (qsizetype i = 0; i < sources->size(); ++i) {
        if (i == 0) {
            AddToQueue(sources->at(i), *target, false);
        } else {
            AddToQueue(sources->at(i), targetDirectory, true); // under its own name
        }
    }
    NextFileButton->setEnabled(Queue.Count() > 0);
    return true;
}

void TMainWndForm::AddFileButtonClick(QObject*) {
    ChooseFiles(false);
}
