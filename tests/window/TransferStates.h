#pragma once

#include "platform/qtcore/TTimer.h"
#include "window/Mainwnd.h"
#include "window/TStatusBar.h"

#include <QAction>
#include <QPushButton>
#include <QStringList>

// The window's transfer states, and what each control shows in each: the oracle of the transfer
// control's tests.
enum class TransferState {
    StartUp,
    Transferring,
    Paused,
    ResumePending,
    ReadError,
    WriteError,
    AllDone
};

// What disagrees with the state's column, one line per control; empty when everything agrees.
// The status of a pending resume names the window's ResumeTime, and the timer runs with it.
inline QString StateMismatch(const TMainWndForm& w, TransferState state) {
    struct Column {
        bool Download;
        bool Pause;
        const char* PauseCaption;
        bool FilePause;
        bool FileResume;
        bool Timer;
        bool Downloading;
        QString Status; // empty: not the transfer control's (start-up)
    };
    const QString waiting =
        QStringLiteral("ошибка чтения, пауза %1 секунд").arg(w.Settings.ResumeTime);
    const Column c = [&]() -> Column {
        switch (state) {
        case TransferState::StartUp:
            return {true, false, "Пауза", false, false, false, false, {}};
        case TransferState::Transferring:
            return {false, true, "Пауза", true, false, false, true, "закачка"};
        case TransferState::Paused:
            return {true, true, "Продолжить", false, true, false, false, "пауза"};
        case TransferState::ResumePending:
            return {true, true, "Продолжить", false, true, true, false, waiting};
        case TransferState::ReadError:
            return {true, true,  "Продолжить", false,
                    true, false, false,        "ошибка чтения, нажмите \"Продолжить\""};
        case TransferState::WriteError:
            return {true, true,  "Продолжить", false,
                    true, false, false,        "ошибка записи, нажмите \"Продолжить\""};
        case TransferState::AllDone:
            break;
        }
        return {true, false, "Пауза", false, false, false, false, "бездействие"};
    }();

    QStringList wrong;
    auto expect = [&](const char* what, auto shown, auto wanted) {
        if (shown != wanted) {
            wrong << QStringLiteral("%1 is %2, not %3").arg(what).arg(shown).arg(wanted);
        }
    };
    expect("DownloadButton enabled", w.DownloadButton->isEnabled(), c.Download);
    expect("MFileDownload enabled", w.MFileDownload->isEnabled(), c.Download);
    expect("PauseButton enabled", w.PauseButton->isEnabled(), c.Pause);
    expect("PauseButton caption", w.PauseButton->text(), QString::fromUtf8(c.PauseCaption));
    expect("MFilePause enabled", w.MFilePause->isEnabled(), c.FilePause);
    expect("MFileResume enabled", w.MFileResume->isEnabled(), c.FileResume);
    expect("ResumeTimer enabled", w.ResumeTimer->Enabled(), c.Timer);
    if (c.Timer) {
        expect("ResumeTimer interval", w.ResumeTimer->Interval(), w.Settings.ResumeTime * 1000);
    }
    expect("Downloading", w.Control.Downloading(), c.Downloading);
    if (!c.Status.isEmpty()) {
        expect("status", w.StatusBar->PanelText(1), QStringLiteral("Состояние: ") + c.Status);
    }
    return wrong.join(QStringLiteral("; "));
}

#define QVERIFY_STATE(window, state)                                                               \
    do {                                                                                           \
        const QString mismatch = StateMismatch(window, state);                                     \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                        \
    } while (false)
