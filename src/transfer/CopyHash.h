#pragma once

#include "transfer/BlockCopier.h"
#include "transfer/SourceReader.h"

#include <cstdint>
#include <memory>

struct XXH3_state_s;

// A running XXH3-128 hash of a file's bytes in order, fed by the copy as the bytes pass.
class CopyHash final : public ByteObserver {
public:
    struct Checksum {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        bool operator==(const Checksum&) const = default;
    };

    CopyHash();
    ~CopyHash();
    CopyHash(const CopyHash&) = delete;
    CopyHash& operator=(const CopyHash&) = delete;

    void Observe(const char* bytes, std::size_t size) override;
    // Starts again, as a hash of no bytes.
    void Reset();
    Checksum Digest() const;

private:
    XXH3_state_s* State;
};

// Hashes `size` bytes of `file` from `offset` on into `hash`, reporting the bytes done after each
// piece through `progress`, which answers whether to go on. Answers 0, the error number of a read
// that failed, ENODATA for a file that ended early, or ECANCELED when told to stop.
template <typename TProgress>
int HashRange(SourceReader& file, std::int64_t offset, std::int64_t size, CopyHash& hash,
              TProgress progress);

int HashRangeWith(SourceReader& file, std::int64_t offset, std::int64_t size, CopyHash& hash,
                  bool (*progress)(void*, std::int64_t), void* context);

template <typename TProgress>
int HashRange(SourceReader& file, std::int64_t offset, std::int64_t size, CopyHash& hash,
              TProgress progress) {
    return HashRangeWith(
        file, offset, size, hash,
        [](void* context, std::int64_t done) { return (*static_cast<TProgress*>(context))(done); },
        &progress);
}
