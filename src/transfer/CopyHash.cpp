#include "transfer/CopyHash.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <unistd.h>
#include <xxhash.h>

TCopyHash::TCopyHash() : State(XXH3_createState()) {
    if (State == nullptr) {
        throw std::bad_alloc();
    }
    XXH3_128bits_reset(State);
}

TCopyHash::~TCopyHash() {
    XXH3_freeState(State);
}

void TCopyHash::Observe(const char* bytes, std::size_t size) {
    XXH3_128bits_update(State, bytes, size);
}

void TCopyHash::Reset() {
    XXH3_128bits_reset(State);
}

TCopyHash::TDigest TCopyHash::Digest() const {
    const XXH128_hash_t digest = XXH3_128bits_digest(State);
    return {digest.low64, digest.high64};
}

int HashRangeWith(TCopyCalls& calls, int fd, std::int64_t offset, std::int64_t size,
                  TCopyHash& hash, bool (*progress)(void*, std::int64_t), void* context) {
    const auto piece = std::make_unique_for_overwrite<char[]>(TBlockCopier::PieceSize);
    std::int64_t done = 0;
    while (done < size) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(
            size - done, static_cast<std::int64_t>(TBlockCopier::PieceSize)));
        const ssize_t got = calls.ReadAt(fd, piece.get(), want, offset + done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? errno : ENODATA;
        }
        hash.Observe(piece.get(), static_cast<std::size_t>(got));
        done += got;
        if (!progress(context, done)) {
            return ECANCELED;
        }
    }
    return 0;
}
