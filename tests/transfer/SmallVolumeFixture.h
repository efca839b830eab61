#pragma once

#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

// A small tmpfs of its own, for tests of the room on a volume: mounted in a fresh folder, and
// unmounted when the test ends. Mounting needs the right to (root, or a namespace that grants it);
// where it is refused, Mounted() is false and Refusal() says why, for the test to skip.
class SmallVolume final {
public:
    explicit SmallVolume(std::int64_t megabytes) {
        const std::string options = "size=" + std::to_string(megabytes) + "m,mode=0700";
        if (::mount("tmpfs", Dir.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) ==
            0) {
            IsMounted = true;
        } else {
            Why = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
        }
    }
    ~SmallVolume() {
        if (IsMounted) {
            ::umount2(Dir.Path().c_str(), MNT_DETACH);
        }
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool Mounted() const { return IsMounted; }
    const std::string& Refusal() const { return Why; }
    std::string File(const std::string& name) const { return Dir.File(name); }

private:
    TempDir Dir;
    bool IsMounted = false;
    std::string Why;
};
