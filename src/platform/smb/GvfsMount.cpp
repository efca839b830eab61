#include "platform/smb/GvfsMount.h"

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <strings.h>
#include <unistd.h>

namespace {

// Server and share names are not case-sensitive in the protocol.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool SameShare(const SmbAddress& mounted, const SmbAddress& address) {
    return SameName(mounted.Server, address.Server) && SameName(mounted.Share, address.Share) &&
           mounted.Port == address.Port && (address.User.empty() || mounted.User == address.User) &&
           (address.Domain.empty() || SameName(mounted.Domain, address.Domain));
}

} // namespace

std::optional<std::string> GvfsPathOf(const SmbAddress& address) {
    // gvfs mounts its folder in the user's runtime folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string gvfs =
        (runtime != nullptr && *runtime == '/' ? std::string(runtime)
                                               : "/run/user/" + std::to_string(::getuid())) +
        "/gvfs";
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(gvfs.c_str()), ::closedir);
    if (!folder) {
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string mount = gvfs + "/" + entry->d_name;
        // Read as the folder's name under the usual runtime folder, wherever that is here.
        const std::optional<SmbAddress> mounted = ReadSmbSource(
            "/run/user/0/gvfs/" + std::string(entry->d_name),
            [](const std::string&) { return true; }, nullptr);
        if (mounted && mounted->Path.empty() && SameShare(*mounted, address)) {
            return address.Path.empty() ? mount : mount + "/" + address.Path;
        }
    }
    return std::nullopt;
}
