#pragma once

#include <string>

// The text of the kernel's mount table for this process ("/proc/self/mountinfo"). Reading it makes
// the kernel write out every mount again, which each job pays as it opens its source and each
// bounded question as it names its volume: the text is kept, and read again only once the kernel
// says the table changed (a poll of the open table reports POLLPRI after any mount or unmount in
// the process's namespace). Reading it touches no mounted volume. Any other `table` (a test's
// file) is read at every call; empty when it cannot be read.
std::string MountTableText(const char* table = "/proc/self/mountinfo");
