#pragma once

#include "platform/smb/SmbAddress.h"

#include <optional>
#include <string>

// The path of `address` inside the share's gvfs mount of the running user
// ($XDG_RUNTIME_DIR/gvfs/smb-share:server=…,share=…/…), where the file manager mounted it: the way
// to a file whose password only the file manager holds ("until logout"). Nothing when the share
// is not mounted there. Lists the user's gvfs folder, so it may block as long as gvfs does: not
// on the UI thread.
std::optional<std::string> GvfsPathOf(const SmbAddress& address);
