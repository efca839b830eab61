#pragma once

#include <string>
#include <string_view>

// The type of the file system that holds the open file `fd`, as the kernel's mount table names it
// ("ext4", "nfs4", "cifs", "fuse.sshfs", ...). The mount is found by the file's device, so a
// link, a bind mount or a relative name leads to the right line. Where the table does not list
// the device (a btrfs subvolume), the file system's kind from fstatfs: "fuse", "nfs", "cifs",
// "smb3", "9p", or empty for any other. Asks the file itself only fstat and fstatfs, which a
// FUSE or network file system answers from what the kernel already holds.
std::string FileSystemTypeOf(int fd, const char* table = "/proc/self/mountinfo");

// The type named in the text of a mountinfo table for the device major:minor (the last line
// that names it: a later mount hides the earlier ones); empty when none does.
std::string FileSystemTypeIn(std::string_view mountInfo, unsigned major, unsigned minor);
