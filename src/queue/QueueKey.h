#pragma once

// The stored queue, from the root of the user's hive: entry n is the string values "InFile" + n,
// "OutFile" + n and "SizeFile" + n, numbered from 0 without holes.
inline constexpr char QueueKey[] = "\\Software\\Quellvane\\Netcarry\\File Queue";

// A REG_DWORD beside an entry's three values, "CopyDiffers" + n: 1 when the last copy of that
// file differed from its source, so that the next one starts from 0. Written only when set; a
// reader that does not know it ignores it, and one of another type or value counts as not set.
inline constexpr char CopyDiffersValue[] = "CopyDiffers";

// A REG_DWORD in the queue's key: that many entries from 0 on are files already done, which the
// load skips. Finishing a file then costs one small write instead of renumbering every entry;
// a whole save writes the queue compacted and removes the value. Missing means 0.
inline constexpr char FinishedEntriesValue[] = "FinishedEntries";
// A REG_BINARY beside it that ties the count to the entries it counts (FinishedCount.h).
inline constexpr char FinishedDigestValue[] = "FinishedDigest";
