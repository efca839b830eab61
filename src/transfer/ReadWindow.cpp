#include "transfer/ReadWindow.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using SteadyTime = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::int64_t SmallestPiece = 64 * 1024;
// How often a wait for a piece looks at the stop request.
constexpr auto StopLook = 20ms;
// The span over which the rate is measured before the pieces and the reads are retuned.
constexpr std::int64_t SpanNs = 500'000'000;
// A span with more reads must be this much faster to count as better; one with fewer reads may
// be this much slower and still count as as fast.
constexpr double Better = 1.10;
constexpr double AsFast = 0.95;
// Spans held at the best number of reads before more are tried again (the link may change).
constexpr int HoldSpans = 20;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               SteadyTime::now().time_since_epoch())
        .count();
}

} // namespace

struct ReadWindow::Piece {
    std::int64_t Offset = 0;
    std::int64_t Asked = 0;
    std::unique_ptr<char[]> Bytes;
    // Set by the reading thread under the lock, with Ready last.
    std::int64_t Got = 0;
    int Error = 0;
    bool Ready = false;
    std::int64_t Written = 0; // the job's side: bytes of it already in the target
};

// What the reading threads share with the window. Each thread holds it, so it outlives the window
// for as long as a read hangs.
struct ReadWindow::Shared {
    explicit Shared(std::shared_ptr<SourceReader> reader) : Reader(std::move(reader)) {}

    const std::shared_ptr<SourceReader> Reader;
    std::mutex Lock;
    std::condition_variable WorkArrived;
    std::condition_variable PieceReady;
    std::deque<std::shared_ptr<Piece>> Waiting; // asked for, not yet taken by a reading thread
    int Threads = 0;
    bool Quit = false;

    static void ReadPieces(const std::shared_ptr<Shared>& self);
};

void ReadWindow::Shared::ReadPieces(const std::shared_ptr<Shared>& self) {
    Shared& s = *self;
    std::unique_lock lock(s.Lock);
    for (;;) {
        s.WorkArrived.wait(lock, [&s] { return s.Quit || !s.Waiting.empty(); });
        if (s.Quit) {
            return;
        }
        const std::shared_ptr<Piece> piece = std::move(s.Waiting.front());
        s.Waiting.pop_front();
        lock.unlock();
        std::int64_t got = 0;
        int error = 0;
        while (got < piece->Asked) {
            const std::int64_t n = s.Reader->ReadAt(piece->Offset + got, piece->Bytes.get() + got,
                                                    static_cast<std::size_t>(piece->Asked - got));
            if (n <= 0) {
                error = n < 0 ? static_cast<int>(-n) : 0;
                break;
            }
            got += n;
        }
        lock.lock();
        piece->Got = got;
        piece->Error = error;
        piece->Ready = true;
        s.PieceReady.notify_all();
    }
}

ReadWindow::ReadWindow(std::shared_ptr<SourceReader> reader, CopyCalls& calls,
                       ByteObserver* observer)
    : Calls(calls), Observer(observer), Plan(reader->Plan()),
      InFlight(std::clamp(Plan.FirstReads, 1, std::max(1, Plan.MostReads))),
      PieceBytes(std::max(SmallestPiece, Plan.PieceBytes / 4)) {
    State = std::make_shared<Shared>(std::move(reader));
}

ReadWindow::~ReadWindow() {
    const std::lock_guard lock(State->Lock);
    State->Quit = true;
    State->Waiting.clear();
    State->WorkArrived.notify_all();
}

BlockMove ReadWindow::Move(std::int64_t position, int target, std::int64_t size,
                           const std::function<bool()>& stopped, bool paced) {
    if (position != NextWrite) {
        Restart(position);
    }
    BlockMove move;
    while (move.Bytes < size) {
        if (move.Bytes > 0 && stopped && stopped()) {
            break; // the window waits: the rest of the block comes with the next start
        }
        Issue(paced, size);
        if (!WaitForHead(stopped)) {
            move.Stopped = move.Bytes == 0;
            break;
        }
        Piece& head = *Pending.front();
        const std::int64_t take = std::min(head.Got - head.Written, size - move.Bytes);
        if (take > 0) {
            if (!WriteOut(target, head.Bytes.get() + head.Written, take, move)) {
                return move;
            }
            head.Written += take;
            NextWrite += take;
            Measure(take, head.Written == head.Got, paced);
        }
        if (head.Written < head.Got) {
            break; // the block is full; the piece's rest goes to the next one
        }
        const bool cutShort = head.Got < head.Asked;
        move.Error = head.Error;
        Spare.push_back(std::move(head.Bytes));
        Pending.pop_front();
        if (cutShort) {
            // The end of the file, or an error: the pieces asked for after it start at the wrong
            // offset, or hold what a file grown meanwhile added after a gap.
            Restart(NextWrite);
            break;
        }
    }
    return move;
}

// Forgets the pieces asked for: the next ones start at `position`. Pieces a reading thread still
// reads are its own until it is done with them.
void ReadWindow::Restart(std::int64_t position) {
    {
        const std::lock_guard lock(State->Lock);
        for (const std::shared_ptr<Piece>& piece : Pending) {
            const auto waiting = std::find(State->Waiting.begin(), State->Waiting.end(), piece);
            const bool untaken = waiting != State->Waiting.end();
            if (untaken) {
                State->Waiting.erase(waiting);
            }
            if (piece->Ready || untaken) {
                Spare.push_back(std::move(piece->Bytes));
            }
        }
    }
    Pending.clear();
    NextRead = position;
    NextWrite = position;
    SpanStartNs = 0;
    SettledAt = 0;
}

// Asks for pieces until the window holds as many reads as it keeps in flight beside the piece
// being written (so that even a source that serves one read at a time reads on while the target
// is written), and makes sure that many reading threads wait for them.
void ReadWindow::Issue(bool paced, std::int64_t block) {
    const int held = InFlight + 1;
    if (static_cast<int>(Pending.size()) >= held) {
        return;
    }
    const std::int64_t ask = paced ? std::min(PieceBytes, block) : PieceBytes;
    const std::lock_guard lock(State->Lock);
    while (static_cast<int>(Pending.size()) < held) {
        auto piece = std::make_shared<Piece>();
        piece->Offset = NextRead;
        piece->Asked = ask;
        if (!Spare.empty()) {
            piece->Bytes = std::move(Spare.back());
            Spare.pop_back();
        }
        if (!piece->Bytes) {
            piece->Bytes = std::make_unique_for_overwrite<char[]>(
                static_cast<std::size_t>(std::max(Plan.PieceBytes, SmallestPiece)));
        }
        NextRead += ask;
        Pending.push_back(piece);
        State->Waiting.push_back(std::move(piece));
    }
    while (State->Threads < InFlight) {
        std::thread(Shared::ReadPieces, State).detach();
        ++State->Threads;
    }
    State->WorkArrived.notify_all();
}

bool ReadWindow::WaitForHead(const std::function<bool()>& stopped) {
    const Piece& head = *Pending.front();
    std::unique_lock lock(State->Lock);
    while (!State->PieceReady.wait_for(lock, StopLook, [&head] { return head.Ready; })) {
        if (stopped && stopped()) {
            return false;
        }
    }
    return true;
}

bool ReadWindow::WriteOut(int target, const char* bytes, std::int64_t size, BlockMove& move) {
    if (Observer != nullptr) {
        Observer->Observe(bytes, static_cast<std::size_t>(size));
    }
    const std::int64_t written = WriteWhole(Calls, target, bytes, size, move.Error);
    move.Bytes += written;
    if (written < size) {
        move.WriteFailed = true;
        NextWrite += written;
        return false;
    }
    // The disk starts on these bytes while the next pieces come over the link, so the sync at
    // the file's end finds little left to write.
    ::sync_file_range(target, NextWrite, size, SYNC_FILE_RANGE_WRITE);
    return true;
}

// Learns the rate over spans of half a second: the pieces become what the source delivers in a
// quarter of a second, and without a limit the number of reads in flight is retuned.
void ReadWindow::Measure(std::int64_t bytes, bool pieceDone, bool paced) {
    const std::int64_t now = NowNs();
    if (NextWrite < SettledAt) {
        return; // these pieces were asked for with the reads in flight before the last change
    }
    if (SpanStartNs == 0) {
        SpanStartNs = now;
        SpanBytes = 0;
        SpanPieces = 0;
        return; // the first bytes only start the clock: their wait included the first round trip
    }
    SpanBytes += bytes;
    SpanPieces += pieceDone ? 1 : 0;
    const std::int64_t elapsed = now - SpanStartNs;
    // Pieces arrive a few at a time: a span of fewer than two rounds of them says little.
    if (elapsed < SpanNs || SpanPieces < 2 * InFlight) {
        return;
    }
    const double rate = static_cast<double>(SpanBytes) * 1e9 / static_cast<double>(elapsed);
    // A quarter of a second's worth, shrinking by at most half a span: one slow span must not
    // leave the pieces too small to fill the link again.
    const auto quarter = static_cast<std::int64_t>(rate / 4) / SmallestPiece * SmallestPiece;
    PieceBytes = std::clamp(std::max(quarter, PieceBytes / 2), SmallestPiece,
                            std::max(SmallestPiece, Plan.PieceBytes));
    if (!paced) {
        const int before = InFlight;
        Adapt(rate);
        if (InFlight != before) {
            SettledAt = NextRead;
            SpanStartNs = 0;
            return;
        }
    }
    SpanStartNs = now;
    SpanBytes = 0;
    SpanPieces = 0;
}

// More reads while the rate grows with them; where more do not help, back to the best and held.
// After a while held, fewer reads are tried (a source that serves one read at a time is as fast
// with one), and the next time more again (the link may have changed).
void ReadWindow::Adapt(double rate) {
    const int most = std::max(1, Plan.MostReads);
    if (most == 1) {
        return;
    }
    if (BestReads == 0 || (Direction > 0 && rate > BestRate * Better) ||
        (Direction < 0 && rate >= BestRate * AsFast)) {
        BestRate = rate;
        BestReads = InFlight;
    } else if (Direction != 0) {
        Direction = 0;
        HeldSpans = 0;
    }
    if (Direction == 0 && ++HeldSpans >= HoldSpans) {
        HeldSpans = 0;
        TryFewer = !TryFewer;
        Direction = TryFewer ? -1 : 1;
        BestRate = rate;
    }
    if ((Direction > 0 && BestReads >= most) || (Direction < 0 && BestReads <= 1)) {
        Direction = 0;
    }
    InFlight = Direction > 0   ? std::min(BestReads * 2, most)
               : Direction < 0 ? std::max(BestReads / 2, 1)
                               : BestReads;
}
