#pragma once

#include "BenchOptions.h"

#include <string>

// The rate a speed limit really gives, over the run less its first seconds, beside pv -L.
void RunLimitBench(const BenchOptions& options, const std::string& source);
