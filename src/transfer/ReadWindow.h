#pragma once

#include "transfer/BlockCopier.h"
#include "transfer/SourceReader.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Reads a source in large pieces, several at once on reading threads of its own, and writes them
// to the target strictly in the source's order, so the target always holds a prefix of the
// source and its size is where a resume starts.
//
// The number of reads in flight adapts while no limit paces the copy: it starts at the plan's
// FirstReads, grows while the rate grows with it and goes back where it does not, never beyond
// the plan's MostReads. A piece is at most what the source delivers in about a quarter of a
// second at the rate measured, and with a limit in force at most the block, so at most that many
// pieces are read ahead of the target.
//
// A stop is served while a read is in flight: the wait for the next piece looks at the stop
// every few milliseconds. A read that hangs then keeps only its reading thread, which ends when
// the read returns; it holds the reader and its buffer, never the target.
class ReadWindow final {
public:
    ReadWindow(std::shared_ptr<SourceReader> reader, CopyCalls& calls, ByteObserver* observer);
    ~ReadWindow();
    ReadWindow(const ReadWindow&) = delete;
    ReadWindow& operator=(const ReadWindow&) = delete;

    // Writes up to `size` bytes of the source from `position` on to `target` at its position;
    // fewer at the source's end, on an error, or when `stopped` answers true (Stopped then says
    // so where nothing moved). `paced`: a limit is in force.
    BlockMove Move(std::int64_t position, int target, std::int64_t size,
                   const std::function<bool()>& stopped, bool paced);

    // Reads in flight the window keeps now.
    int Reads() const { return InFlight; }

private:
    struct Shared;
    struct Piece;

    void Restart(std::int64_t position);
    void Issue(bool paced, std::int64_t block);
    bool WaitForHead(const std::function<bool()>& stopped);
    bool WriteOut(int target, const char* bytes, std::int64_t size, BlockMove& move);
    void Measure(std::int64_t bytes, bool pieceDone, bool paced);
    void Adapt(double rate);

    std::shared_ptr<Shared> State;
    std::deque<std::shared_ptr<Piece>> Pending; // asked for and not yet written, in order
    std::vector<std::unique_ptr<char[]>> Spare; // buffers of written pieces, for the next ones
    CopyCalls& Calls;
    ByteObserver* const Observer;
    const ReadPlan Plan;
    int InFlight;
    std::int64_t NextRead = 0;  // the offset the next piece asked for starts at
    std::int64_t NextWrite = 0; // the offset the target's next byte comes from
    std::int64_t PieceBytes;    // the size the next piece asks for
    // The rate measured over the current span of copying, and what the adapting has learnt.
    std::int64_t SpanStartNs = 0;
    std::int64_t SpanBytes = 0;
    int SpanPieces = 0;
    std::int64_t SettledAt = 0; // the rate counts again once the target reaches this offset
    double BestRate = 0;
    int BestReads = 0;
    int Direction = 1; // 1: trying more reads, -1: trying fewer, 0: holding
    int HeldSpans = 0;
    bool TryFewer = false; // what the last try after holding was
};
