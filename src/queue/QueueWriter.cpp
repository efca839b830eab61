#include "queue/QueueWriter.h"

#include "platform/UiWaker.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryTransaction.h"

#include <QStringList>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

// What one group of the store writes: the last queue asked for, and the last folder copies. The
// queue is taken (Take) on the owner's thread when the job is handed to the writer's thread.
struct QueueWriter::Job {
    TakeQueue Take;
    std::optional<QueueSnapshot> Queue;
    bool Whole = false;
    bool ForgetUnread = false;
    std::optional<QList<FolderCopy>> FolderCopies;

    // A job asked later takes this one's place; what this one asked beyond its rows stays asked.
    void Merge(Job later) {
        if (later.Take) {
            Take = std::move(later.Take);
        }
        if (later.FolderCopies) {
            FolderCopies = std::move(later.FolderCopies);
        }
        Whole = Whole || later.Whole;
        ForgetUnread = ForgetUnread || later.ForgetUnread;
    }
};

// Everything the thread and the writer's owner share, under Lock. The connection and the saver
// are the thread's while Busy, and the owner's (under Lock) while nothing is Pending or Busy.
// Waiting is asked while the thread writes; its rows are taken once the thread is free, so that
// the model, which the thread's rows share, is copied once per group and not once per change.
struct QueueWriter::Shared {
    std::mutex Lock;
    std::condition_variable Changed;
    std::optional<Job> Waiting; // asked, its rows not taken yet
    std::optional<Job> Pending; // taken, for the thread
    bool Busy = false;
    bool Ending = false;
    bool Ended = false;
    QStringList Failures; // of saves on the thread, neither reported nor thrown yet
    Report ReportTo;      // cleared when the writer goes
    UiWaker Waker = CurrentUiWaker();
    std::function<void()> Hold; // BeforeCommit's

    std::unique_ptr<TRegistry> Store;
    QueueSaver Saver;

    bool Free() const { return !Pending && !Busy; }
    bool Idle() const { return Free() && !Waiting; }
    // On the owner's thread, with the lock held: the waiting job's rows taken and handed over.
    void HandOver() {
        if (!Waiting || !Free()) {
            return;
        }
        Job job = std::move(*Waiting);
        Waiting.reset();
        if (job.Take) {
            job.Queue = job.Take();
            job.Take = nullptr;
        }
        Pending = std::move(job);
        Changed.notify_all();
    }
};

QueueWriter::QueueWriter(const TRegistry& store, Report report)
    : State(std::make_shared<Shared>()) {
    State->Store = TRegistry::Beside(store);
    State->ReportTo = std::move(report);
    std::thread(Run, State).detach();
}

QueueWriter::~QueueWriter() {
    // A wait that ran out already is not waited again: the thread is let go at once.
    const auto limit = GaveUp ? std::chrono::milliseconds(0) : EndLimit;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Settle(limit); // its errors: no one is left to show them, and the store holds what came before
    std::unique_lock lock(State->Lock);
    State->ReportTo = nullptr;
    State->Waiting.reset();
    State->Ending = true;
    State->Changed.notify_all();
    State->Changed.wait_until(lock, deadline, [this] { return State->Ended; });
}

std::string QueueWriter::OpenFailure() const {
    // Set before the thread starts and never changed: read without the lock.
    return State->Store->Available() ? std::string() : State->Store->OpenFailure();
}

void QueueWriter::Run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock lock(s.Lock);
    for (;;) {
        s.Changed.wait(lock, [&] { return s.Pending || s.Ending; });
        if (!s.Pending) {
            s.Ended = true;
            s.Changed.notify_all();
            return;
        }
        Job job = std::move(*s.Pending);
        s.Pending.reset();
        s.Busy = true;
        lock.unlock();
        QString failure;
        try {
            Write(s, job);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("Неизвестная ошибка");
        }
        job = Job(); // its rows let go before the model is told the thread is free
        lock.lock();
        s.Busy = false;
        s.Changed.notify_all();
        if (!failure.isEmpty()) {
            s.Failures.push_back(failure);
        }
        if ((!failure.isEmpty() || s.Waiting) && s.Waker && !s.Ending) {
            lock.unlock();
            s.Waker([weak = std::weak_ptr<Shared>(shared)] { Serve(weak); });
            lock.lock();
        }
    }
}

// On the UI thread, after a group: the job that waited handed over, and the failures that no
// Flush took reported.
void QueueWriter::Serve(const std::weak_ptr<Shared>& weak) {
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared) {
        return;
    }
    std::unique_lock lock(shared->Lock);
    shared->HandOver();
    const QStringList failures = std::exchange(shared->Failures, {});
    const Report report = shared->ReportTo;
    lock.unlock();
    if (report) {
        for (const QString& failure : failures) {
            report(failure);
        }
    }
}

void QueueWriter::Write(Shared& shared, Job& job) {
    RegistryTransaction group(*shared.Store);
    if (job.ForgetUnread) {
        shared.Saver.ForgetUnread();
    }
    if (job.Queue && job.Whole) {
        shared.Saver.SaveWhole(*shared.Store, *job.Queue);
    } else if (job.Queue) {
        shared.Saver.Save(*shared.Store, *job.Queue);
    }
    if (job.FolderCopies) {
        ::SaveFolderCopies(*shared.Store, *job.FolderCopies);
    }
    if (shared.Hold) {
        shared.Hold();
    }
}

void QueueWriter::Save(QueueSnapshot queue, bool whole) {
    Save([queue = std::move(queue)] { return queue; }, whole);
}

void QueueWriter::Save(TakeQueue take, bool whole) {
    Job job{std::move(take), std::nullopt, whole, std::exchange(ForgetNext, false), std::nullopt};
    std::unique_lock lock(State->Lock);
    Shared& s = *State;
    if (!s.Idle()) {
        Ask(std::move(job));
        return;
    }
    // The thread sleeps: the connection is this thread's while the lock is held.
    if (job.ForgetUnread) {
        s.Saver.ForgetUnread();
        job.ForgetUnread = false;
    }
    job.Queue = job.Take();
    job.Take = nullptr;
    if (!whole && s.Saver.SaveSteps(*s.Store, *job.Queue)) {
        return;
    }
    if (job.Queue->Entries() <= OnTheSpotUpTo) {
        s.Saver.SaveWhole(*s.Store, *job.Queue);
        return;
    }
    s.Pending = std::move(job);
    s.Changed.notify_all();
}

// With the lock held: a job that waits for the thread, taking the place of one that waited.
void QueueWriter::Ask(Job job) {
    Shared& s = *State;
    if (s.Waiting) {
        s.Waiting->Merge(std::move(job));
    } else {
        s.Waiting = std::move(job);
    }
    s.HandOver(); // the thread may have finished before its call reached this thread
}

void QueueWriter::SaveFolderCopies(const QList<FolderCopy>& copies) {
    std::unique_lock lock(State->Lock);
    if (State->Idle()) {
        ::SaveFolderCopies(*State->Store, copies);
        return;
    }
    Job job;
    job.FolderCopies = copies;
    Ask(std::move(job));
}

bool QueueWriter::Flush(std::chrono::milliseconds limit) {
    const bool landed = Settle(limit);
    std::unique_lock lock(State->Lock);
    const QStringList failures = std::exchange(State->Failures, {});
    lock.unlock();
    if (!failures.isEmpty()) {
        throw RegistryError(failures.join(QLatin1Char('\n')).toStdString());
    }
    return landed;
}

// Waits for every save asked, the one waiting for the thread handed over as soon as it is free;
// false when `limit` ran out first. Their errors stay to be reported or thrown.
bool QueueWriter::Settle(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(State->Lock);
    for (;;) {
        if (!State->Changed.wait_until(lock, deadline, [this] { return State->Free(); })) {
            GaveUp = true;
            return false;
        }
        if (!State->Waiting) {
            return true;
        }
        State->HandOver();
    }
}

// Before what comes next reads or writes the connection.
void QueueWriter::Settled() {
    if (!Settle(EndLimit)) {
        throw RegistryError("the queue is still being saved; try again once it is written");
    }
}

bool QueueWriter::OpenQueueKey() {
    Settled();
    std::lock_guard lock(State->Lock);
    return ::OpenQueueKey(*State->Store);
}

QString QueueWriter::Load(QueueModel& queue) {
    Settled();
    std::lock_guard lock(State->Lock);
    ForgetNext = false;
    try {
        const QString problem = State->Saver.Load(*State->Store, queue);
        UnreadKept = State->Saver.ReadInPart();
        return problem;
    } catch (...) {
        UnreadKept = State->Saver.ReadInPart();
        throw;
    }
}

QList<FolderCopy> QueueWriter::LoadFolderCopies() {
    Settled();
    std::lock_guard lock(State->Lock);
    return ::LoadFolderCopies(*State->Store);
}

void QueueWriter::WithStore(const std::function<void(TRegistry& store)>& use) {
    Settled();
    std::lock_guard lock(State->Lock);
    use(*State->Store);
}

void QueueWriter::ForgetUnread() {
    UnreadKept = false;
    ForgetNext = true;
}

std::int64_t QueueWriter::RowsWritten() {
    Settled();
    std::lock_guard lock(State->Lock);
    return State->Store->RowsWritten();
}

void QueueWriter::BeforeCommit(std::function<void()> hold) {
    std::lock_guard lock(State->Lock);
    State->Hold = std::move(hold);
}
