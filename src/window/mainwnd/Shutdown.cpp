// The end of the run. However the program ends (the window closed by the user, "Выход", the
// automatic close, a signal, a requested end), OnDestroy runs once for the window OnCreate made.
#include "platform/FileStream.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"
#include "window/mainwnd/Mainwnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMetaObject>

void TMainWndForm::MFileExitClick(QObject*) {
    close();
}

void TMainWndForm::RequestEnd() {
    EndIsRequested = true;
    // A quit made before the message loop runs would be lost; queued, the loop meets it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [status = RunExitStatus] { QCoreApplication::exit(status); },
        Qt::QueuedConnection);
}

void TMainWndForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (Created) {
        ShutDownOnce();
        // Closing the program's window ends the program, whatever other window is open. A
        // signal may close it while a dialog waits, before the message loop runs (the save
        // dialog of the command line): the quit request alone would not end that dialog's loop.
        RejectOpenDialogs();
        RequestEnd();
    }
}

void TMainWndForm::RejectOpenDialogs() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window);
            dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

void TMainWndForm::ShutDownOnce() {
    if (!Created || ShutDown) {
        return;
    }
    ShutDown = true;
    if (OnShutdownBegins) {
        Guarded(Prompter, [this] { KeepLateHandovers(OnShutdownBegins()); });
    }
    Guarded(Prompter, [this] { OnDestroy(this); });
}

void TMainWndForm::OnDestroy(QObject*) {
    Control.StopLiveJob(); // its outcome, Paused, is handled while it winds down
    // A command whose dialog the end dismisses goes on once the dialog has returned: it must
    // start nothing behind the saved queue.
    Control.End();
    // The queue then holds the interrupted transfer at its head. A failed settings save shows
    // its error and leaves the stored queue as it was; so does a run that never loaded the queue
    // nor saved one of its own.
    if (Registry && Settings.AutoSave && WriteSettings(SettingsLoaded) && QueueKnown) {
        SaveQueueWhole();
    }
    // The last save lands before the program ends; an error of it is shown as any other.
    const std::unique_ptr<QueueWriter> writer = std::move(Writer);
    if (writer && !writer->Flush()) {
        throw RegistryError("the queue could not be saved in time: the store did not answer");
    }
    Registry.reset();
    CloseAllStreams();
}
