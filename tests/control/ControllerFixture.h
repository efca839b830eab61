#pragma once

#include "control/TransferController.h"
#include "control/TransferDisplay.h"
#include "platform/registry/Registry.h"
#include "queue/NewEntry.h"
#include "queue/QueueKey.h"
#include "queue/QueueModel.h"
#include "queue/QueueStore.h"
#include "settings/Settings.h"
#include "support/RecordedPrompts.h"
#include "support/SteppedCopies.h"
#include "transfer/Downloadthread.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// What the controller has shown, as a window would keep it on its controls.
struct RecordingDisplay final : TransferDisplay {
    TransferController* Control = nullptr;
    TRegistry* Registry = nullptr;
    QueueSaver Saver; // as the window saves: a finished file by a step, the rest whole
    QueueModel* Queue = nullptr;

    TransferPhase Phase = TransferPhase::Idle;
    std::vector<TransferPhase> PhasesShown; // every phase shown, in order
    QString Status;
    QString Source; // the paths shown, empty once cleared
    QString Target;
    std::int64_t Total = 100; // the bar's range and position
    std::int64_t Position = 0;
    bool Ticking = false;
    std::optional<TransferSample> LastTick; // the last tick shown outside the timer
    int QueueEmptyShown = 0;
    std::optional<bool> NextFileAvailable;
    int Closed = 0;
    std::optional<int> EndedWith; // the exit status of an unattended run's end
    QStringList Notified;         // what the desktop was told, in order

    void ShowPhase(TransferPhase phase) override {
        Phase = phase;
        PhasesShown.push_back(phase);
    }
    void ShowPaths(const QString& source, const QString& target) override {
        Source = source;
        Target = target;
    }
    void ShowStarted(const QString& source, const QString& target, std::int64_t totalSize,
                     std::int64_t position) override {
        ShowPaths(source, target);
        Total = totalSize;
        Position = position;
        Ticking = true;
    }
    void ShowProgress(std::int64_t position) override { Position = position; }
    void ShowCompleted() override {
        Source.clear();
        Target.clear();
        Position = 0;
    }
    void BeginNextFile() override {
        Source.clear();
        Target.clear();
        Ticking = false;
    }
    void ShowQueueEmpty() override { ++QueueEmptyShown; }
    void ShowNextFileAvailable(bool available) override { NextFileAvailable = available; }
    void ShowTick() override { LastTick = Control->Tick(); }
    void ShowStatus(const QString& text) override { Status = text; }
    void SaveQueue() override {
        std::optional<CurrentTransfer> current;
        if (!Control->CurrentSource().isEmpty()) {
            current = CurrentTransfer{Control->CurrentSource(),
                                      Control->CurrentTarget(),
                                      "?",
                                      Control->CurrentCopyDiffers(),
                                      -1,
                                      Control->CurrentFailedReason()};
        }
        Saver.Save(*Registry, *Queue, current, Control->WaitingForDisk());
    }
    void CloseWindow() override { ++Closed; }
    void EndRun(int exitStatus) override { EndedWith = exitStatus; }
    void NotifyDesktop(const QString& text) override { Notified << text; }
    // The logins asked for, in order; each is answered by the next of LoginAnswers (none: the
    // dialog is cancelled).
    std::vector<SmbLoginRequest> LoginsAsked;
    std::vector<bool> LoginAnswers;
    bool AskLogin(const SmbLoginRequest& request) override {
        LoginsAsked.push_back(request);
        if (LoginAnswers.empty()) {
            return false;
        }
        const bool given = LoginAnswers.front();
        LoginAnswers.erase(LoginAnswers.begin());
        return given;
    }
};

// A transfer controller whose jobs copy small files in a temporary folder, their notifications
// run one wake at a time (SteppedWaker): between two Serve calls the controller holds its phase.
struct ControllerFixture : SteppedCopies<ControllerFixture> {
    ControllerFixture() {
        Values.AutoSave = false;
        Values.BlockSize = 65536;
        Display.Control = &Control;
        Display.Registry = &Registry;
        Display.Queue = &Queue;
    }

    // Queues `name` (made with Source or not there at all) for its target.
    void Enqueue(const std::string& name) { Enqueue(name, Target(name)); }
    void Enqueue(const std::string& name, const QByteArray& target) {
        Queue.Add(NewQueueEntry(Path(name), target, false));
    }

    // The stored queue as a later start loads it, entry 0 first: read by another copy of the
    // store, so nothing this one holds in memory hides what the file says. None when the stored
    // count of finished entries was refused.
    std::optional<QList<QueueEntry>> StoredEntries() const {
        TRegistry other(Dir.File("registry.sqlite3"));
        QueueModel loaded;
        if (!LoadQueue(other, loaded).isEmpty()) {
            return std::nullopt;
        }
        return loaded.All();
    }
    QStringList StoredSources() const {
        const std::optional<QList<QueueEntry>> entries = StoredEntries();
        if (!entries) {
            return {QStringLiteral("the stored count of finished entries was refused")};
        }
        QStringList sources;
        for (const QueueEntry& entry : *entries) {
            sources << QString::fromUtf8(entry.InFile);
        }
        return sources;
    }

    // Whether the stored queue counts finished entries at its head.
    bool FinishedEntriesStored() const {
        TRegistry other(Dir.File("registry.sqlite3"));
        return other.OpenKey(QueueKey, false) && other.ValueExists(FinishedEntriesValue);
    }

    // Starts the first entry as the program's start does.
    void StartQueue() { Control.NextFile(); }

    // Starts "late.bin", which is not there yet, with the automatic resume after `resumeTime`.
    void StartWithTheSourceMissing(std::int32_t resumeTime) {
        Values.AutoResume = true;
        Values.ResumeTime = resumeTime;
        Enqueue("late.bin");
        StartQueue();
    }

    TransferController& Controller() { return Control; }
    void PauseCopy() { Control.Pause(); }

    int Rows() const { return Queue.Count(); }

    TRegistry Registry{Dir.File("registry.sqlite3")};
    RecordedPrompts Prompts;
    Settings Values;
    QueueModel Queue;
    RecordingDisplay Display;
    TransferController Control{Values, Queue, Prompts, Display};
    // Each block's progress reaches the controller before the next block, so a test can stop the
    // copy at a position it has seen.
    const bool StepsThroughBlocks = (Control.NewJobOptions.WaitForProgress = true);
};

// What disagrees with the phase, one line per item; empty when everything agrees. The phase's
// status text (none for Idle and Opening), the resume timer, which runs with ResumeTime in a
// pending resume, and whether the tick samples the job.
inline QString PhaseMismatch(const ControllerFixture& f, TransferPhase phase) {
    QString status;
    switch (phase) {
    case TransferPhase::Copying:
        status = "закачка";
        break;
    case TransferPhase::Paused:
        status = "пауза";
        break;
    case TransferPhase::ResumePending:
        status = QStringLiteral("ошибка чтения, пауза %1 секунд").arg(f.Values.ResumeTime);
        break;
    case TransferPhase::ReadError:
        status = "ошибка чтения, нажмите \"Продолжить\"";
        break;
    case TransferPhase::WriteError:
        status = "ошибка записи, нажмите \"Продолжить\"";
        break;
    case TransferPhase::AllDone:
        status = "бездействие";
        break;
    case TransferPhase::Idle:
    case TransferPhase::Opening:
    case TransferPhase::Ended:
        break;
    }
    QStringList wrong;
    auto expect = [&](const char* what, auto shown, auto wanted) {
        if (shown != wanted) {
            wrong << QStringLiteral("%1 is %2, not %3").arg(what).arg(shown).arg(wanted);
        }
    };
    expect("phase", int(f.Control.Phase()), int(phase));
    expect("phase shown", int(f.Display.Phase), int(phase));
    const bool pending = phase == TransferPhase::ResumePending;
    expect("ResumeTimer enabled", f.Control.ResumeTimer.Enabled(), pending);
    if (pending) {
        expect("ResumeTimer interval", std::int64_t{f.Control.ResumeTimer.Interval()},
               std::clamp<std::int64_t>(std::int64_t{f.Values.ResumeTime} * 1000, 0,
                                        std::numeric_limits<int>::max()));
    }
    expect("Downloading", f.Control.Downloading(), phase == TransferPhase::Copying);
    if (!status.isEmpty()) {
        expect("status", f.Display.Status, status);
    }
    return wrong.join(QStringLiteral("; "));
}

#define QVERIFY_PHASE(fixture, phase)                                                              \
    do {                                                                                           \
        const QString mismatch = PhaseMismatch(fixture, phase);                                    \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                        \
    } while (false)
