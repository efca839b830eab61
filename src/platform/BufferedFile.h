#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

// How a stream is opened; the names of the C modes they stand for are given beside them.
enum class TFileMode {
    Read,   // "rb": read an existing file; opening never blocks, whatever the file is
    Update, // "r+b": read and write an existing file, keeping its contents
    Write,  // "wb": create the file, or empty it if it exists
    Keep,   // read and write, creating the file if it is missing, emptying nothing
};

// Where a seek counts from.
enum class TSeekOrigin { Begin, Current, End };

// A binary file stream on a file descriptor with 64-bit positions, so files of 2 GiB and more are
// read, written and positioned whole. Paths are bytes as the file system takes them. Nothing is
// buffered in the process: what Write answers has been handed to the system, and the descriptor
// may be used directly (for a copy inside the kernel) without disagreeing with the stream.
// Every descriptor is close-on-exec, so a program started meanwhile inherits none of them.
//
// A stream belongs to one thread at a time. Every open stream is also known to
// CloseAllStreams(), which the program calls at its end.
class TBufferedFile final {
public:
    TBufferedFile() = default;
    ~TBufferedFile();
    TBufferedFile(const TBufferedFile&) = delete;
    TBufferedFile& operator=(const TBufferedFile&) = delete;

    // Opens `path`, closing whatever this stream had open. False when the file does not open;
    // LastError() then tells why.
    bool Open(const std::string& path, TFileMode mode);
    bool IsOpen() const;
    int Descriptor() const { return Fd; }

    // Bytes actually read or written; fewer than asked at the end of the file or on an error.
    std::size_t Read(void* buffer, std::size_t size);
    std::size_t Write(const void* buffer, std::size_t size);

    bool Seek(std::int64_t offset, TSeekOrigin origin);
    // The position, or -1 when it cannot be told.
    std::int64_t Tell();
    // The file's status (type, size, device, inode, times). False when it cannot be told.
    bool Status(struct stat& status);

    // Nothing waits in the process; answers whether the stream is open.
    bool Flush();
    // Closes the stream. False when the close failed (an earlier write did not reach the file);
    // the stream is closed either way. Closing a closed stream does nothing and answers true.
    bool Close();

    // The system's error number of the last operation that failed, 0 when none has.
    int LastError() const { return Error; }

private:
    friend void CloseAllStreams();

    bool Failed();
    template <typename TCall> std::size_t Repeat(std::size_t size, TCall call);

    int Fd = -1;
    int Error = 0;
};

// Ends every stream that is still open, as the program does at its end. The descriptor of a
// stream that a worker may still be writing is pointed at /dev/null rather than given back to the
// system, so a late write of that worker can never reach a file opened after it. Streams open only
// for reading are left as they are (a hung share would hold their close).
void CloseAllStreams();
