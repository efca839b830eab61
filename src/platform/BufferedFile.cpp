#include "platform/BufferedFile.h"

#include <mutex>
#include <sys/types.h>
#include <unordered_set>

namespace {

// The open streams, for CloseAllStreams.
std::mutex OpenStreamsLock;
std::unordered_set<TBufferedFile*>& OpenStreams() {
    static std::unordered_set<TBufferedFile*> streams;
    return streams;
}

const char* ModeText(TFileMode mode) {
    switch (mode) {
    case TFileMode::Read:
        return "rb";
    case TFileMode::Update:
        return "r+b";
    case TFileMode::Write:
        return "wb";
    }
    return "rb";
}

int Whence(TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::Begin:
        return SEEK_SET;
    case TSeekOrigin::Current:
        return SEEK_CUR;
    case TSeekOrigin::End:
        return SEEK_END;
    }
    return SEEK_SET;
}

static_assert(sizeof(off_t) == 8, "stream positions must be 64-bit");

} // namespace

TBufferedFile::~TBufferedFile() {
    Close();
}

bool TBufferedFile::Open(const std::string& path, TFileMode mode) {
    Close();
    std::FILE* file = std::fopen(path.c_str(), ModeText(mode));
    if (file == nullptr) {
        return false;
    }
    std::lock_guard lock(OpenStreamsLock);
    File = file;
    OpenStreams().insert(this);
    return true;
}

bool TBufferedFile::IsOpen() const {
    return File != nullptr;
}

std::size_t TBufferedFile::Read(void* buffer, std::size_t size) {
    return File != nullptr ? std::fread(buffer, 1, size, File) : 0;
}

std::size_t TBufferedFile::Write(const void* buffer, std::size_t size) {
    return File != nullptr ? std::fwrite(buffer, 1, size, File) : 0;
}

bool TBufferedFile::Seek(std::int64_t offset, TSeekOrigin origin) {
    return File != nullptr && ::fseeko(File, static_cast<off_t>(offset), Whence(origin)) == 0;
}

std::int64_t TBufferedFile::Tell() {
    return File != nullptr ? static_cast<std::int64_t>(::ftello(File)) : -1;
}

bool TBufferedFile::Flush() {
    return File != nullptr && std::fflush(File) == 0;
}

bool TBufferedFile::Close() {
    std::FILE* file = nullptr;
    {
        std::lock_guard lock(OpenStreamsLock);
        if (File == nullptr) {
            return true;
        }
        file = File;
        File = nullptr;
        OpenStreams().erase(this);
    }
    const bool hadError = std::ferror(file) != 0;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return flushed && closed && !hadError;
}

void CloseAllStreams() {
    std::lock_guard lock(OpenStreamsLock);
    for (TBufferedFile* stream : OpenStreams()) {
        std::fclose(stream->File);
        stream->File = nullptr;
    }
    OpenStreams().clear();
}
