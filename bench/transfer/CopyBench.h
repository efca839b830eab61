#pragma once

#include "BenchOptions.h"

#include <string>

// The rate of an unlimited job on a page-cached file beside a plain 1 MiB fread/fwrite loop and
// cat, twice: from the default block, and from the block the meter settled on in the first run.
void RunCopyBench(const BenchOptions& options, const std::string& source);

// The cost of verifying a copy (hashing on the way, reading the target back from the disk).
void RunVerifyBench(const BenchOptions& options, const std::string& source);
