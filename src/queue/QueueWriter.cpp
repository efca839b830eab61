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

// What one group of the store writes: the last queue asked for, and the last folder copies.
struct QueueWriter::Job {
    std::optional<QueueSnapshot> Queue;
    bool Whole = false;
    bool ForgetUnread = false;
    std::optional<QList<FolderCopy>> FolderCopies;

    // A job asked later takes this one's place; what this one asked beyond its rows stays asked.
    void Merge(Job later) {
        if (later.Queue) {
            Queue = std::move(later.Queue);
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
struct QueueWriter::Shared {
    std::mutex Lock;
    std::condition_variable Changed;
    std::optional<Job> Pending;
    bool Busy = false;
    bool Ending = false;
    bool Ended = false;
    QStringList Failures; // of saves on the thread, neither reported nor thrown yet
    Report ReportTo;      // cleared when the writer goes
    UiWaker Waker = CurrentUiWaker();

    std::unique_ptr<TRegistry> Store;
    QueueSaver Saver;
};

QueueWriter::QueueWriter(const TRegistry& store, Report report)
    : State(std::make_shared<Shared>()) {
    State->Store = TRegistry::Beside(store);
    State->ReportTo = std::move(report);
    std::thread(Run, State).detach();
}

QueueWriter::~QueueWriter() {
    std::unique_lock lock(State->Lock);
    State->ReportTo = nullptr;
    State->Ending = true;
    State->Changed.notify_all();
    State->Changed.wait_for(lock, EndLimit, [this] { return State->Ended; });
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
        job = Job(); // the rows go before the model changes again, so it need not copy them
        lock.lock();
        s.Busy = false;
        s.Changed.notify_all();
        if (!failure.isEmpty()) {
            s.Failures.push_back(failure);
            if (s.Waker) {
                lock.unlock();
                s.Waker([weak = std::weak_ptr<Shared>(shared)] { ReportFailures(weak); });
                lock.lock();
            }
        }
    }
}

// On the UI thread: the failures of the thread's saves that no Flush took.
void QueueWriter::ReportFailures(const std::weak_ptr<Shared>& weak) {
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared) {
        return;
    }
    std::unique_lock lock(shared->Lock);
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
}

void QueueWriter::Save(QueueSnapshot queue, bool whole) {
    Job job{std::move(queue), whole, std::exchange(ForgetNext, false), std::nullopt};
    std::unique_lock lock(State->Lock);
    if (!State->Pending && !State->Busy) {
        // The thread sleeps: the connection is this thread's while the lock is held.
        Shared& s = *State;
        if (job.ForgetUnread) {
            s.Saver.ForgetUnread();
            job.ForgetUnread = false;
        }
        if (!whole && s.Saver.SaveSteps(*s.Store, *job.Queue)) {
            return;
        }
        if (job.Queue->Entries() <= OnTheSpotUpTo) {
            s.Saver.SaveWhole(*s.Store, *job.Queue);
            return;
        }
    }
    if (State->Pending) {
        State->Pending->Merge(std::move(job));
    } else {
        State->Pending = std::move(job);
    }
    State->Changed.notify_all();
}

void QueueWriter::SaveFolderCopies(const QList<FolderCopy>& copies) {
    std::unique_lock lock(State->Lock);
    if (!State->Pending && !State->Busy) {
        ::SaveFolderCopies(*State->Store, copies);
        return;
    }
    Job job;
    job.FolderCopies = copies;
    if (State->Pending) {
        State->Pending->Merge(std::move(job));
    } else {
        State->Pending = std::move(job);
    }
    State->Changed.notify_all();
}

bool QueueWriter::Flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(State->Lock);
    const bool landed =
        State->Changed.wait_for(lock, limit, [this] { return !State->Pending && !State->Busy; });
    const QStringList failures = std::exchange(State->Failures, {});
    lock.unlock();
    if (!failures.isEmpty()) {
        throw RegistryError(failures.join(QLatin1Char('\n')).toStdString());
    }
    return landed;
}

// Waits for the saves asked before what comes next reads or writes the connection; their errors
// stay to be reported.
void QueueWriter::Settle() {
    std::unique_lock lock(State->Lock);
    if (!State->Changed.wait_for(lock, EndLimit,
                                 [this] { return !State->Pending && !State->Busy; })) {
        throw RegistryError("the queue is still being saved; try again once it is written");
    }
}

bool QueueWriter::OpenQueueKey() {
    Settle();
    std::lock_guard lock(State->Lock);
    return ::OpenQueueKey(*State->Store);
}

QString QueueWriter::Load(QueueModel& queue) {
    Settle();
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
    Settle();
    std::lock_guard lock(State->Lock);
    return ::LoadFolderCopies(*State->Store);
}

void QueueWriter::WithStore(const std::function<void(TRegistry& store)>& use) {
    Settle();
    std::lock_guard lock(State->Lock);
    use(*State->Store);
}

void QueueWriter::ForgetUnread() {
    UnreadKept = false;
    ForgetNext = true;
}

std::int64_t QueueWriter::RowsWritten() {
    Settle();
    std::lock_guard lock(State->Lock);
    return State->Store->RowsWritten();
}
