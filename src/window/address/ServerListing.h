#pragma once

#include "platform/smb/SmbAddress.h"
#include "platform/smb/SmbFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SmbLogins;

// What a server said of a place: its shares, or a folder's names; or why it said nothing.
struct ServerListing {
    bool Listed = false;
    bool Refused = false; // no login was let in: a login may be asked and the listing tried again
    std::vector<SmbEntry> Entries;
    std::string Problem;
};

// Lists a place on a server. Blocks as long as the server takes: called off the UI thread.
using ListServer = std::function<ServerListing(const SmbAddress& place)>;

// The listing through libsmbclient, logging in as a job does, with `logins` (may be none).
ListServer ListThroughProtocol(std::shared_ptr<SmbLogins> logins);
