#pragma once

#include <functional>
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
    // The server's part of it, smb://[DOMAIN;][user@]server[:port]: what questions about the
    // server are kept under, and what a message names.
    std::string ServerText() const;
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

// Whether a local path exists; the caller's question, so that reading an address does no I/O.
using LocalPathExists = std::function<bool(const std::string& path)>;

// Reads a source as people have it at hand: an smb:// address as above, a UNC path pasted from
// Windows (\\server\share\file, every "\" a "/"), //server/share/file where no such local
// path exists, or a path inside a gvfs mount of a share
// (/run/user/UID/gvfs/smb-share:server=nas,share=video/file), which names the same file. Nothing
// with `error` empty: the text is a local path, not an address; nothing with `error` set: an
// address that is refused.
std::optional<SmbAddress> ReadSmbSource(const std::string& text, const LocalPathExists& exists,
                                        SmbAddressError* error);

// Whether a source is kept as an SMB address (smb://…), not as a path.
bool IsSmbAddress(const std::string& text);

// Reads a place typed to be browsed: smb://server[/share[/path]], \\\\server[\\share...],
// //server[/share...] or a server's name alone. Unlike a source, it may name no share (the
// server's shares are listed then).
std::optional<SmbAddress> ReadSmbPlace(const std::string& text, SmbAddressError* error);

// Reads one line of a drop's text/uri-list: an smb:// URI, percent-encoded, decoded here to the
// names' own bytes. A name that would hold a "/" or a NUL once decoded is refused, and so is a
// query or a fragment, which no file manager puts into a file's URI.
std::optional<SmbAddress> ParseSmbUri(const std::string& line, SmbAddressError* error);
