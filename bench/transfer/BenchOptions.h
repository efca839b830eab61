#pragma once

#include <string>

// The benchmark's settings; the defaults are the figures the project asks for.
struct BenchOptions {
    long long SizeMiB = 4096;      // the page-cached file copied at full speed
    long long TmpfsSizeMiB = 2048; // the source on tmpfs, standing in for another file system
    int LimitSeconds = 60;         // each speed-limit run
    int SettleSeconds = 10;        // the first seconds of a limit run, not counted
    int RoundTrips = 2000;         // synchronize calls timed per series
    int Repeats = 3;               // copies of each kind per run; the best counts
    std::string Dir;               // where the source file is made; default: the temporary folder
    std::string TargetDir;         // where copies go; default: Dir (on the disk, as a user's are)
    std::string Parts = "copy,tmpfs,verify,roundtrip,limits";

    bool Wants(const std::string& part) const;
};

// Parses the command line; prints the usage and answers false on a bad argument or --help.
bool ParseBenchOptions(int argc, char** argv, BenchOptions& options);
