#pragma once

#include <cstdint>

// How a transfer job ended; the values are those the window and the store know.
enum class TransferOutcome : std::int32_t {
    Completed = 0,  // read to the end, and the target holds exactly the source's size
    WriteError = 1, // the target took fewer bytes than given, or its tail failed to reach the disk
    ReadError = 2,  // a file did not open, the source ended at another size, or the job failed
    Paused = 3,     // the stop request was seen before a block
};
