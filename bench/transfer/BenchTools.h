#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// Small tools of the benchmarks: time, files, other programs, memory.

double SecondsSince(std::chrono::steady_clock::time_point start);
double MiBPerSecond(std::int64_t bytes, double seconds);

// A file of `size` bytes that do not repeat in any way a file system or a disk could exploit.
void MakeDataFile(const std::string& path, std::int64_t size);
// Reads the file once, so that later reads come from the page cache.
void ReadThrough(const std::string& path);
std::int64_t FileSize(const std::string& path);

// The plain copy the job is measured against: fread and fwrite of 1 MiB blocks.
double PlainCopySeconds(const std::string& source, const std::string& target);

// Starts a program with its standard output written to `output` (no shell).
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output);
void WaitForExit(pid_t pid);
double CatCopySeconds(const std::string& source, const std::string& target);
double CpCopySeconds(const std::string& source, const std::string& target);

// The process's peak resident memory in KiB, and its reset (Linux /proc).
long PeakResidentKiB();
void ResetPeakResident();

// The median and the 90th percentile of a series.
double Percentile(std::vector<double> values, double fraction);
