#pragma once

#include <optional>
#include <string>

// An SMB address as the program keeps it: smb://[DOMAIN;][user@]server[:port]/share/path, the
// names as their own bytes, never percent-encoded. A password never belongs to one.
struct SmbAddress {
    std::string Domain;
    std::string User;
    std::string Server;
    int Port = 0; // 0: the protocol's own
    std::string Share;
    std::string Path; // below the share, "/" between names, no leading "/"; empty for the share

    // The address in the program's form: the same bytes it was parsed from, where it was canonical.
    std::string Text() const;
    // The address as libsmbclient takes it: every byte outside the URL's unreserved ones
    // percent-encoded, "/" between names kept. Made only where the address meets the library.
    std::string LibraryUrl() const;
};

// Why an address does not parse, for the user to read.
struct SmbAddressError {
    std::string Text;
};

// Parses smb://[DOMAIN;][user@]server[:port]/share[/path]. The bytes are taken as they are: a "%"
// is a name's own character. A password in the address (user:password@) is refused.
std::optional<SmbAddress> ParseSmbAddress(const std::string& text, SmbAddressError* error);
