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

// What a server says an address names, so that a folder is queued as a folder.
enum class ServerPlace { File, Folder, Refused, Unknown };

// Asks what each address names, in order. Blocks as long as the servers take: called off the UI
// thread. A share's top is a folder without a question; a server alone is Unknown.
using LookAtServer = std::function<std::vector<ServerPlace>(const std::vector<SmbAddress>& places)>;

// The question through libsmbclient, on one connection where the addresses share a share,
// logging in as a job does, with `logins` (may be none).
LookAtServer LookThroughProtocol(std::shared_ptr<SmbLogins> logins);
