#pragma once

#include "platform/smb/SmbLogin.h"

#include <string>

// SMB passwords in the desktop's secret store (the Secret Service on the session bus: GNOME's
// keyring, KWallet), kept as GNOME's file manager keeps them: schema
// org.gnome.keyring.NetworkPassword with the attributes protocol "smb", server, user, domain and
// port. So each finds what the other saved. No Qt here: libsecret's headers and Qt's keywords do
// not mix.

// Whether a lookup may ask the desktop to unlock a locked keyring (it shows its own prompt). A run
// nobody watches never may.
enum class KeyringUnlock { Never, MayAsk };

struct PasswordLookup {
    enum class Outcome {
        Found,      // Login holds the user, the domain and the password
        None,       // nothing stored for the server
        Locked,     // only items in a locked keyring, which this lookup did not unlock
        Unavailable // no secret store to ask, or it failed: Problem says why
    };
    Outcome Result = Outcome::None;
    SmbLogin Login;
    std::string Problem;
};

// Looks up the login for `request`'s server, with its user, domain and port where the address
// names them. Of several matching items (several users for one server, the address naming none)
// the most recently stored one. A locked keyring's items count as none unless `unlock` lets the
// desktop unlock it. Blocks while the store answers, and it may not: on the UI thread use the
// bounded forms (NetworkPasswordAsks.h).
PasswordLookup LookUpSmbPassword(const SmbLoginRequest& request, KeyringUnlock unlock);

// Stores `login` for `request`'s server (and port) in the default keyring, replacing what was
// stored there for that user and domain. False with `problem` set when the store refuses. Blocks,
// and may wait for the desktop's prompt to unlock the keyring.
bool StoreSmbPassword(const SmbLoginRequest& request, const SmbLogin& login, std::string* problem);
