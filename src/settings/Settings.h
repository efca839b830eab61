#pragma once

#include <QByteArray>
#include <cstdint>

// The persisted settings, in the order in which they are loaded and saved, with their defaults.
// The main window holds them as plain members.
struct Settings {
    // Folders as the file system's bytes, which need not be UTF-8, like the queue's paths.
    QByteArray SaveToPath;
    QByteArray SourcePath;
    bool AutoSave = true;
    bool AutoCloseWindow = false;
    bool AutoResume = false;
    std::int32_t ResumeTime = 10;
    std::int32_t BlockSize = 131072;
    // Bytes per second: above 0 the limit is on, below 0 it is off with its magnitude kept, 0 none.
    std::int32_t SpeedLimit = 0;
    std::int32_t SpeedCompensation = 5;
    bool PlayErrorSound = false;
    // After a completed copy, read the target back from the disk and compare it with the source.
    bool VerifyCopy = false;
    // A file that fails for a reason of its own (its source missing, refused or no regular file,
    // a read error whose source does not come back, a copy that differs) goes to the end of the
    // queue with its reason, and the queue goes on; each entry is tried once per run.
    bool SkipFailed = false;

    bool operator==(const Settings&) const = default;
};
