#include "transfer/ReadPlan.h"

#include <array>

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

struct PlanRow {
    std::string_view Type; // a type, or a prefix of types where it ends in '*'
    ReadPlan Plan;
};

// Measured through a relay that delays every chunk (bench/shares): sshfs keeps many SFTP reads in
// flight and a window of up to 8 reads of 4 MiB fills a link of 50 ms;
// smbnetfs and gvfs answer one read at a time, where a second reader only adds turns, and a piece
// of 1 MiB is as fast as a larger one. The kernel's own network clients (NFS, CIFS, 9p, Ceph) serve
// reads in parallel. A FUSE file system not named here starts as sshfs does and finds its own
// number of reads.
constexpr std::array<PlanRow, 15> Plans{{
    {"fuse.sshfs", {true, 4 * MiB, 4, 8}},
    {"fuse.smbnetfs", {true, 1 * MiB, 1, 1}},
    {"fuse.gvfsd-fuse", {true, 1 * MiB, 1, 1}},
    {"fuse.gvfs-fuse-daemon", {true, 1 * MiB, 1, 1}},
    {"fuseblk", {true, 1 * MiB, 1, 1}}, // a disk of the machine's own behind a FUSE daemon
    {"fuse.*", {true, 2 * MiB, 4, 8}},
    {"fuse", {true, 2 * MiB, 4, 8}},
    {"nfs", {true, 4 * MiB, 4, 8}},
    {"nfs4", {true, 4 * MiB, 4, 8}},
    {"cifs", {true, 4 * MiB, 4, 8}},
    {"smb3", {true, 4 * MiB, 4, 8}},
    {"smbfs", {true, 4 * MiB, 4, 8}},
    {"9p", {true, 1 * MiB, 4, 8}},
    {"ceph", {true, 4 * MiB, 4, 8}},
    {"afs", {true, 1 * MiB, 4, 8}},
}};

bool Matches(std::string_view pattern, std::string_view type) {
    if (pattern.ends_with('*')) {
        pattern.remove_suffix(1);
        return type.starts_with(pattern) && type.size() > pattern.size();
    }
    return type == pattern;
}

} // namespace

ReadPlan ReadPlanFor(std::string_view fileSystemType) {
    for (const PlanRow& row : Plans) {
        if (Matches(row.Type, fileSystemType)) {
            return row.Plan;
        }
    }
    return {};
}
