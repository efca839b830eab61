// The window's reaction to a job's outcome: on to the next entry, an automatic resume after a
// read error, or a stop that waits for the user. The job is no longer live here; its worker
// waits in its last notification until the reaction has returned.
#include "platform/qtcore/Prompts.h"
#include "platform/qtcore/TTimer.h"
#include "transfer/Downloadthread.h"
#include "window/Mainwnd.h"
#include "window/TProgressBar.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>
#include <limits>

void TMainWndForm::FinishCompleted(std::shared_ptr<TDownloadThread> job, bool stopping) {
    ClearPathLabels();
    CurrentSource.clear();
    CurrentTarget.clear();
    ProgressBar->SetPosition(0);
    PauseButton->setEnabled(false); // its caption stays
    MFilePause->setEnabled(false);
    MFileResume->setEnabled(false);
    DownloadButton->setEnabled(true);
    MFileDownload->setEnabled(true);
    {
        // One last sampling of the finished job: it shows the zeroed sizes and speed, and the
        // tuned block size and compensation come back into the settings.
        DownloadThread = std::move(job);
        const auto release = qScopeGuard([this] {
            Downloading = false;
            DownloadThread.reset();
        });
        Downloading = true;
        UpdateValues(Timer1);
    }
    if (stopping) {
        CompletedInStop = true; // the operation that stopped the job goes on
        return;
    }
    GoOnAfterCompletion();
}

void TMainWndForm::GoOnAfterCompletion() {
    if (Queue.Count() > 0) {
        StartNextFile();
    } else if (Settings.AutoCloseWindow) {
        SaveQueue(); // whatever AutoSave says: the saved queue is what is left, none
        close();
    } else {
        SetStatus(QStringLiteral("бездействие"));
        Prompter.ShowMessage(QStringLiteral("Все файлы скачаны"), QString(), MessageIcon::None);
    }
}

// The controls of a transfer that waits for "Продолжить".
void TMainWndForm::ShowStopped() {
    PauseButton->setEnabled(true);
    PauseButton->setText(QStringLiteral("Продолжить"));
    MFilePause->setEnabled(false);
    MFileResume->setEnabled(true);
    DownloadButton->setEnabled(true);
    MFileDownload->setEnabled(true);
}

// Never resumed automatically and never with the sound, whatever the settings say.
void TMainWndForm::FinishWriteError() {
    Downloading = false;
    ShowStopped();
    SetStatus(QStringLiteral("ошибка записи, нажмите \"Продолжить\""));
    Prompter.ShowMessage(QStringLiteral("Ошибка записи файла"), QString(), MessageIcon::None);
}

// A source or target that did not open comes here too, automatic resumption included.
void TMainWndForm::FinishReadError() {
    ShowStopped();
    Downloading = false;
    if (Settings.AutoResume) {
        // Fires once: ResumeButtonClick stops it. An interval of 0 never fires at all.
        const std::int64_t milliseconds = std::clamp<std::int64_t>(
            std::int64_t{Settings.ResumeTime} * 1000, 0, std::numeric_limits<int>::max());
        ResumeTimer->SetEnabled(false); // a full period from now
        ResumeTimer->SetInterval(static_cast<int>(milliseconds));
        ResumeTimer->SetEnabled(true);
        SetStatus(QStringLiteral("ошибка чтения, пауза ") + QString::number(Settings.ResumeTime) +
                  QStringLiteral(" секунд"));
        if (Settings.PlayErrorSound) {
            Prompter.PlayAlert();
        }
        return;
    }
    if (Settings.PlayErrorSound) {
        Prompter.PlayAlert();
    }
    Prompter.ShowMessage(
        QStringLiteral("Ошибка при чтении файла, попробуйте нажать кнопку \"Продолжить\""),
        QString(), MessageIcon::Error);
    SetStatus(QStringLiteral("ошибка чтения, нажмите \"Продолжить\""));
}

void TMainWndForm::FinishPaused() {
    ShowStopped(); // PauseButton is enabled already: the job had reported its start
    Downloading = false;
    SetStatus(QStringLiteral("пауза"));
}
