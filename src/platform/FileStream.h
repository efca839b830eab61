#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

// How a stream is opened; the names of the C modes they stand for are given beside them.
enum class FileMode {
    Read,   // "rb": read an existing file; opening never blocks, whatever the file is
    Update, // "r+b": read and write an existing file, keeping its contents
    Write,  // "wb": create the file, or empty it if it exists
    Keep,   // read and write, creating the file if it is missing, emptying nothing
};

// Where a seek counts from.
enum class SeekOrigin { Begin, Current, End };

// A binary file stream on a file descriptor with 64-bit positions, so files of 2 GiB and more are
// positioned whole. Paths are bytes as the file system takes them. The stream holds no buffer: its
// bytes move through the descriptor (a copy inside the kernel, or reads and writes of the job's
// own), so nothing in the process can disagree with the file.
// Every descriptor is close-on-exec, so a program started meanwhile inherits none of them.
//
// A stream belongs to one thread at a time. Every open stream is also known to
// CloseAllStreams(), which the program calls at its end.
class FileStream final {
public:
    FileStream() = default;
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens `path`, closing whatever this stream had open. False when the file does not open;
    // LastError() then tells why.
    bool Open(const std::string& path, FileMode mode);
    bool IsOpen() const;
    int Descriptor() const { return Fd; }

    bool Seek(std::int64_t offset, SeekOrigin origin);
    // The file's status (type, size, device, inode, times). False when it cannot be told.
    bool Status(struct stat& status);

    // Closes the stream. False when the close failed (an earlier write did not reach the file);
    // the stream is closed either way. Closing a closed stream does nothing and answers true.
    bool Close();

    // The system's error number of the last operation that failed, 0 when none has.
    int LastError() const { return Error; }

private:
    friend void CloseAllStreams();

    bool Failed();

    int Fd = -1;
    int Error = 0;
};

// Ends every stream that is still open, as the program does at its end. The descriptor of a
// stream that a worker may still be writing is pointed at /dev/null rather than given back to the
// system, so a late write of that worker can never reach a file opened after it. Streams open only
// for reading are left as they are (a hung share would hold their close).
void CloseAllStreams();
