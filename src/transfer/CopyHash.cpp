/*
 * Wraps an XXH3-128 state and hashes file ranges into it: HashRangeWith reads piece by piece
 * through a SourceReader and feeds Observe, and Digest gives the value so far without ending the
 * hash.
 */
#include "transfer/CopyHash.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <unistd.h>
#include <xxhash.h>

CopyHash::CopyHash() : State(XXH3_createState()) {
    if (State == nullptr) {
        throw std::bad_alloc();
    }
    XXH3_128bits_reset(State);
}

CopyHash::~CopyHash() {
    XXH3_freeState(State);
}

void CopyHash::Observe(const char* bytes, std::size_t size) {
    XXH3_128bits_update(State, bytes, size);
}

void CopyHash::Reset() {
    XXH3_128bits_reset(State);
}

CopyHash::Checksum CopyHash::Digest() const {
    const XXH128_hash_t digest = XXH3_128bits_digest(State);
    return {digest.low64, digest.high64};
}

// Adds to whatever `hash` already holds, so a caller wanting the range alone resets it first.
// 600000 bytes go as 262144, 262144 and 75712 when reads come back full.
int HashRangeWith(SourceReader& file, std::int64_t offset, std::int64_t size, CopyHash& hash,
                  bool (*progress)(void*, std::int64_t), void* context) {
    const auto piece = std::make_unique_for_overwrite<char[]>(BlockCopier::PieceSize);
    std::int64_t done = 0;
    while (done < size) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(size - done, static_cast<std::int64_t>(BlockCopier::PieceSize)));
        const std::int64_t got = file.ReadAt(offset + done, piece.get(), want);
        if (got <= 0) {
            // ReadAt gives a failure as a negated error number; 0 means the file ended before
            // `size` bytes.
            return got < 0 ? static_cast<int>(-got) : ENODATA;
        }
        hash.Observe(piece.get(), static_cast<std::size_t>(got));
        done += got;
        if (!progress(context, done)) {
            return ECANCELED;
        }
    }
    return 0;
}
