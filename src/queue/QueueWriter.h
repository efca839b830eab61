#pragma once

#include "queue/FolderCopies.h"
#include "queue/QueueStore.h"

#include <QList>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QueueModel;
class TRegistry;

// Writes a window's queue, and the folder copies stored beside it, through a store connection of
// its own, on a thread of its own when a save is long: a row deleted in a queue of 100,000
// renumbers every entry behind it, which takes the store most of a second.
//
// The saves land in the order they were asked for, each one group of the store (a crash leaves
// the queue before it or after it, whole). A save is written on the spot, on the caller's thread,
// when nothing is being written and it is short (entries finished or added, a queue of at most
// OnTheSpotUpTo entries): then it is done when Save returns, and its error is thrown to the
// caller. Any other save is handed to the thread as a snapshot of the rows (QueueSnapshot), which
// shares the model's list until the model next changes. A save asked while the thread writes
// waits: the saves asked after it take its place, and the folder copies and the compaction they
// asked for are written in its one group. Its snapshot is taken only once the thread is free (the
// thread's group over, its call through the UI waker, or the next Save or Flush), so that the
// model copies its list once per group and not at every finished file; it then holds the queue
// as it is at that moment, which is the queue as the last save asked for it, or later.
// The error of a save on the thread is handed to the next Flush, or else to `report` on the UI
// thread, through the UI waker.
//
// The loads go through the same connection once every save asked has landed, so a load never
// reads a queue half written, and the saver knows the store it loaded from. Nothing else in the
// program writes through another connection while a writer lives: another connection's commits
// look to it as another copy of the program's do, and its next save of a long queue then
// compares every entry again.
class QueueWriter final {
public:
    using Report = std::function<void(const QString& message)>;
    // Takes the queue to save on the owner's thread: when the save is asked, or once the thread
    // is free for it.
    using TakeQueue = std::function<QueueSnapshot()>;

    // A connection of its own beside `store` (TRegistry::Beside).
    QueueWriter(const TRegistry& store, Report report);
    // Waits up to EndLimit for the saves still to be written (not at all once a wait for them ran
    // out); a thread that has not ended by then is let go and writes on while the process lasts
    // (a crash meanwhile leaves a whole queue).
    ~QueueWriter();
    QueueWriter(const QueueWriter&) = delete;
    QueueWriter& operator=(const QueueWriter&) = delete;

    // Why its connection could not be opened (then nothing is saved or loaded through it); empty
    // when it is open.
    std::string OpenFailure() const;

    // How long the end of the program, a load or the settings wait for the saves asked before:
    // the store is a local file, and another copy of the program holds its write lock for at
    // most the store's busy timeout.
    static constexpr std::chrono::milliseconds EndLimit{15000};
    // The longest queue a whole rewrite writes on the spot: a few milliseconds.
    std::size_t OnTheSpotUpTo = 1000;

    // `whole` compacts the finished entries, as at the end of the program.
    void Save(TakeQueue take, bool whole = false);
    void Save(QueueSnapshot queue, bool whole = false); // this queue, whenever it is written
    void SaveFolderCopies(const QList<FolderCopy>& copies);
    // Waits up to `limit` until every save asked has landed; false when it ran out first. The
    // errors of saves not reported yet are thrown (RegistryError) instead.
    bool Flush(std::chrono::milliseconds limit = EndLimit);

    // Once every save asked has landed (else RegistryError): the queue key opened or made, as
    // OpenQueueKey; the saver's load; the stored folder copies.
    bool OpenQueueKey();
    QString Load(QueueModel& queue);
    QList<FolderCopy> LoadFolderCopies();
    // Runs `use` with the connection once every save asked has landed (else RegistryError), on
    // the caller's thread: for what the window writes beside the queue (the settings). `use` must
    // not ask the writer for anything.
    void WithStore(const std::function<void(TRegistry& store)>& use);

    // The last load stopped at an entry it could not read, whose entries the saves keep until
    // ForgetUnread (QueueSaver).
    bool ReadInPart() const { return UnreadKept; }
    // The saves asked from now on leave the unread entries out.
    void ForgetUnread();

    // The rows the connection has written so far, once every save asked has landed.
    std::int64_t RowsWritten();

    // For tests: runs on the writer's thread in each group it writes there, after the writes and
    // before the commit, so that a test can look at the store while a group is open. The program
    // sets none.
    void BeforeCommit(std::function<void()> hold);

private:
    struct Shared;
    struct Job;
    static void Run(const std::shared_ptr<Shared>& shared);
    static void Write(Shared& shared, Job& job);
    static void Serve(const std::weak_ptr<Shared>& weak);
    void Ask(Job job);
    bool Settle(std::chrono::milliseconds limit);
    void Settled();

    std::shared_ptr<Shared> State;
    bool UnreadKept = false;
    bool GaveUp = false; // a wait for the thread ran out
    bool ForgetNext = false;
};
