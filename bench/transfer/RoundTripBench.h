#pragma once

#include "BenchOptions.h"

// The time of one synchronize from the worker to an idle UI thread and back: through our own
// hand-off with a plain loop as the UI thread, through our hand-off woken by a Qt queued call,
// and through Qt's BlockingQueuedConnection for comparison.
void RunRoundTripBench(const BenchOptions& options);
