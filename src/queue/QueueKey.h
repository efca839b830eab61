#pragma once

#include <array>
#include <cstddef>

// The stored queue, from the root of the user's hive: entry n is the string values "InFile" + n,
// "OutFile" + n and "SizeFile" + n, numbered from 0 without holes, and the values of its own that
// later versions added ("SizeBytes" + n, "CopyDiffers" + n, "FailedReason" + n), which an entry
// may lack.
inline constexpr char QueueKey[] = "\\Software\\Quellvane\\Netcarry\\File Queue";

// The values of one entry, in the order a save writes them. The first RequiredEntryValues make
// the entry: a load ends at the first index that lacks one of them. The others are read when
// they are there and may be missing or of a type this version cannot read (the entry then does
// without); they are written, renumbered, deleted and compacted with the entry as the first
// ones are. A new value of an entry is one more name here.
enum EntryValue : std::size_t {
    InFileValue,
    OutFileValue,
    SizeFileValue,
    SizeBytesValue, // REG_SZ, the source's size in bytes as decimal digits; missing when unknown
    // A REG_DWORD of 1 when the last copy of that file differed from its source, so that the next
    // one starts from 0; written only when set, and one of another type or value counts as not set.
    CopyDiffersValue,
    // REG_SZ, why the last try of this file failed, when a failing file was moved to the end of the
    // queue so that the others could go on; missing when it has not failed.
    FailedReasonValue,
    EntryValueCount
};
inline constexpr std::size_t RequiredEntryValues = 3;
inline constexpr std::array<const char*, EntryValueCount> EntryValuePrefixes = {
    "InFile", "OutFile", "SizeFile", "SizeBytes", "CopyDiffers", "FailedReason"};

// A REG_DWORD in the queue's key: that many entries from 0 on are files already done, which the
// load skips. Finishing a file then costs one small write instead of renumbering every entry;
// a whole save writes the queue compacted and removes the value. Missing means 0.
inline constexpr char FinishedEntriesValue[] = "FinishedEntries";
// A REG_BINARY beside it that ties the count to the entries it counts (FinishedCount.h).
inline constexpr char FinishedDigestValue[] = "FinishedDigest";
