#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// How a stream is opened; the names of the C modes are given beside them.
enum class TFileMode {
    Read,   // "rb": read an existing file
    Update, // "r+b": read and write an existing file, keeping its contents
    Write,  // "wb": create the file, or empty it if it exists
};

// Where a seek counts from.
enum class TSeekOrigin { Begin, Current, End };

// A buffered binary file stream on stdio with 64-bit positions, so files of 2 GiB and more are
// read, written and positioned whole. Paths are bytes as the file system takes them.
//
// A stream belongs to one thread at a time. Every open stream is also known to
// CloseAllStreams(), which the program calls at its end.
class TBufferedFile final {
public:
    TBufferedFile() = default;
    ~TBufferedFile();
    TBufferedFile(const TBufferedFile&) = delete;
    TBufferedFile& operator=(const TBufferedFile&) = delete;

    // Opens `path`, closing whatever this stream had open. False when the file does not open.
    bool Open(const std::string& path, TFileMode mode);
    bool IsOpen() const;

    // Bytes actually read or written; fewer than asked at the end of the file or on an error.
    std::size_t Read(void* buffer, std::size_t size);
    std::size_t Write(const void* buffer, std::size_t size);

    bool Seek(std::int64_t offset, TSeekOrigin origin);
    // The position, or -1 when it cannot be told.
    std::int64_t Tell();

    // Hands buffered bytes to the system. False when they did not all get there.
    bool Flush();
    // Closes the stream. False when a buffered tail failed to reach the file or the close failed;
    // the stream is closed either way. Closing a closed stream does nothing and answers true.
    bool Close();

private:
    friend void CloseAllStreams();

    std::FILE* File = nullptr;
};

// Closes every stream that is still open, as the program does at its end. Call it only when no
// other thread uses a stream any more.
void CloseAllStreams();
