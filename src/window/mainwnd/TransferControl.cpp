// The window's side of the transfer control: the commands hand over to the controller, and the
// controller's display calls show it in the window's controls.
#include "control/TransferPhase.h"
#include "platform/qt/TProgressBar.h"
#include "platform/qtcore/TTimer.h"
#include "window/login/LoginDialog.h"
#include "window/login/NetworkLogins.h"
#include "window/mainwnd/Mainwnd.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

void TMainWndForm::BindTransferControl() {
    // The button stays bound to PauseButtonClick whatever caption ShowPhase gives it.
    Bind(PauseButton, &QPushButton::clicked, &TMainWndForm::PauseButtonClick);
    Bind(MFilePause, &QAction::triggered, &TMainWndForm::PauseButtonClick);
    Bind(MFileResume, &QAction::triggered, &TMainWndForm::ResumeButtonClick);
    Bind(NextFileButton, &QPushButton::clicked, &TMainWndForm::NextFileButtonClick);
    Bind(DownloadButton, &QPushButton::clicked, &TMainWndForm::DownloadButtonClick);
    Bind(MFileDownload, &QAction::triggered, &TMainWndForm::DownloadButtonClick);
}

void TMainWndForm::PauseButtonClick(QObject*) {
    Control.Pause();
}

void TMainWndForm::ResumeButtonClick(QObject*) {
    Control.Resume();
}

// StartUp calls this too, without a click, to set the queue going.
void TMainWndForm::NextFileButtonClick(QObject*) {
    Control.NextFile();
}

void TMainWndForm::DownloadButtonClick(QObject*) {
    // The choice of files goes over as a callback, so the controller decides when it is called.
    Control.ChooseAndDownload([this] { return ChooseFiles(true); });
}

void TMainWndForm::StartNextFile() {
    Control.StartNextFile();
}

bool TMainWndForm::AskLogin(const SmbLoginRequest& request) {
    // Made at the first request and kept for the later ones.
    if (Login == nullptr) {
        Login = new LoginDialog(this);
    }
    // The leading :: reaches the free function; the bare name would find this method instead.
    const std::optional<LoginAnswer> answer = ::AskLogin(Prompter, *Login, request);
    // Without an answer nothing is handed to Logins, and the caller learns it from false.
    if (!answer) {
        return false;
    }
    Logins->Give(request, answer->Login, answer->Remember);
    return true;
}

// The one place where the controls follow the phase of the transfer.
void TMainWndForm::ShowPhase(TransferPhase phase) {
    if (phase != TransferPhase::Copying) {
        Launcher.Hide(); // nothing is copied: paused, failed, between files or done
    }
    const std::optional<PhaseControls> controls = ControlsOf(phase);
    // A phase with no set of controls of its own leaves buttons and menu as the phase before it
    // set them.
    if (!controls) {
        return;
    }
    DownloadButton->setEnabled(controls->Download);
    MFileDownload->setEnabled(controls->Download);
    // The pause button and the two menu entries have separate flags, while the download button and
    // its entry share one.
    PauseButton->setEnabled(controls->Pause);
    PauseButton->setText(controls->PauseCaption);
    MFilePause->setEnabled(controls->FilePause);
    MFileResume->setEnabled(controls->FileResume);
}

void TMainWndForm::ShowPaths(const QString& source, const QString& target) {
    for (auto [label, path] : {std::pair{FromFileLabel, source}, std::pair{ToFileLabel, target}}) {
        label->setText(path); // with the same text as its hint
        label->setToolTip(path);
    }
}

void TMainWndForm::ShowStarted(const QString& source, const QString& target, std::int64_t totalSize,
                               std::int64_t position) {
    ShowPaths(source, target);
    // The bar spans the whole file and starts where the copy resumes.
    ProgressBar->SetMax(totalSize);
    ProgressBar->SetPosition(position);
    // UpdateValues counts up before it picks a picture, so the first tick shows number 1 and not
    // the idle picture 0.
    IconFrame = 0;
    Timer1->SetEnabled(true);
}

void TMainWndForm::ShowProgress(std::int64_t position) {
    ProgressBar->SetPosition(position);
}

void TMainWndForm::ClearPathLabels() {
    for (QLabel* label : {FromFileLabel, ToFileLabel}) {
        label->setText(QString());
        label->setToolTip(QString());
    }
}

void TMainWndForm::ShowCompleted() {
    // The controller must still name the finished file as its current one when it calls this,
    // since the target is read from there.
    FinishFoldersOf(Control.CurrentTarget());
    ClearPathLabels();
    ProgressBar->SetPosition(0);
}

void TMainWndForm::BeginNextFile() {
    // The head of the queue is only looked at here, not removed; an empty queue has no head to
    // read.
    if (Queue.Count() > 0) {
        MakeFoldersOf(Queue.At(0)); // the file about to be taken
    }
    ClearPathLabels();
    // The ticks rest between files until ShowStarted turns the timer on again.
    Timer1->SetEnabled(false);
}

void TMainWndForm::ShowQueueEmpty() {
    SetCaption(QStringLiteral("Netcarry"));
}

void TMainWndForm::ShowNextFileAvailable(bool available) {
    NextFileButton->setEnabled(available);
}

void TMainWndForm::ShowTick() {
    // Runs the same update as a timer tick, at a moment the controller chooses.
    UpdateValues(Timer1);
}

void TMainWndForm::ShowStatus(const QString& text) {
    // SetStatus also keeps the text, which ShowQueueFigures repeats every second beside the
    // queue's figures.
    SetStatus(text);
}

void TMainWndForm::CloseWindow() {
    close();
}

void TMainWndForm::EndRun(int exitStatus) {
    // Set before close(): closeEvent leads to RequestEnd, which copies the status into the queued
    // quit. Set afterwards, it would come too late for that copy.
    RunExitStatus = exitStatus;
    close();
}

void TMainWndForm::NotifyDesktop(const QString& text) {
    Notifier.Notify(text, isActiveWindow());
}
