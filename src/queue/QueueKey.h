#pragma once

// The stored queue, from the root of the user's hive: entry n is the string values "InFile" + n,
// "OutFile" + n and "SizeFile" + n, numbered from 0 without holes.
inline constexpr char QueueKey[] = "\\Software\\Quellvane\\Netcarry\\File Queue";
