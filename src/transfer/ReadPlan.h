#pragma once

#include "transfer/SourceReader.h"

#include <string_view>

// The way to read a file on a file system of this type, as the kernel's mount table names it
// ("ext4", "nfs4", "cifs", "fuse.sshfs", ...): a local file moves inside the kernel; a file on a
// network or FUSE file system is read in large pieces, several at once where its client serves
// reads in parallel. The sizes are the ones bench/shares measured; an unknown type is local.
ReadPlan ReadPlanFor(std::string_view fileSystemType);
