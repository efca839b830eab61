// The main window's open and save dialogs, made at their first use. Made at start-up, a file
// dialog would list the folder the program was started in, and a share that does not answer
// there could hold the program's end; an unattended run makes neither.
#include "platform/qtcore/Prompts.h"
#include "window/filedialog/FileDialog.h"
#include "window/mainwnd/Mainwnd.h"

namespace {

FileDialog* MakeDialog(QWidget* parent, FileDialogMode mode, const char* name,
                       const QString& title) {
    auto* dialog = new FileDialog(mode, title, parent);
    dialog->setObjectName(QString::fromLatin1(name));
    return dialog;
}

} // namespace

FileDialog* TMainWndForm::UsedOpenDialog() {
    if (OpenDialog == nullptr && !Prompter.Unattended()) {
        OpenDialog = MakeDialog(this, FileDialogMode::OpenFiles, "OpenDialog",
                                QStringLiteral("Открыть файлы"));
    }
    return OpenDialog;
}

FileDialog* TMainWndForm::UsedSaveDialog() {
    if (SaveDialog == nullptr && !Prompter.Unattended()) {
        SaveDialog = MakeDialog(this, FileDialogMode::SaveFile, "SaveDialog",
                                QStringLiteral("Сохранить файл"));
    }
    return SaveDialog;
}
