#include "platform/smb/SmbAddress.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* Scheme = "smb://";

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Every byte but the unreserved ones and those in `keep` as %XX.
std::string PercentEncoded(const std::string& text, const char* keep = "") {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: byte 0xC3 gives the indexes 12 and 3, so "%C3", where a negative
    // char would index outside Hex.
    for (unsigned char c : text) {
        if (Unreserved(c) || (c != '\0' && std::string_view(keep).find(static_cast<char>(c)) !=
                                               std::string_view::npos)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

std::optional<SmbAddress> Refused(SmbAddressError* error, const std::string& text) {
    if (error != nullptr) {
        error->Text = text;
    }
    return std::nullopt;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// `text` with every %XX turned into its byte; false where an escape is broken or a decoded byte
// is one of `forbidden` (a NUL always is), which would change what the address names.
bool Decoded(std::string_view text, std::string_view forbidden, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "a%2" has size 3 and its "%" is at 1, so i + 2 is
        // 3 and the escape is rejected.
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return false;
        }
        const char c = static_cast<char>(high * 16 + low);
        // Only decoded bytes are checked; literal ones pass. "%2F" becomes 2 * 16 + 15 = 47, a
        // slash, and fails where slashes are forbidden.
        if (c == '\0' || forbidden.find(c) != std::string_view::npos) {
            return false;
        }
        out += c;
        i += 2;
    }
    return true;
}

// Decodes the names of an address read with its escapes still in them. The server, share, user
// and domain may not gain a character that separates the parts of an address, nor a name of the
// path a "/": the address would name something else.
bool DecodeNames(SmbAddress& address) {
    constexpr std::string_view Separators = "/@;:";
    std::string path;
    // rest looks into address.Path, so the decoded names gather in path and replace it only after
    // the loop. "a%20b/c" gives "a b/c", while "a%2Fb" fails.
    std::string_view rest = address.Path;
    while (!rest.empty()) {
        const auto slash = std::min(rest.find('/'), rest.size());
        std::string name;
        if (!Decoded(rest.substr(0, slash), "/", name)) {
            return false;
        }
        path += name;
        if (slash < rest.size()) {
            path += '/';
        }
        rest.remove_prefix(std::min(slash + 1, rest.size()));
    }
    address.Path = path;
    // A failure here leaves some parts already decoded, so the callers drop the address.
    for (std::string* part : {&address.Domain, &address.User, &address.Server, &address.Share}) {
        std::string name;
        if (!Decoded(*part, Separators, name)) {
            return false;
        }
        *part = name;
    }
    return true;
}

// /run/user/UID/gvfs/smb-share:KEY=VALUE,.../PATH, the folder where gvfs shows a share it
// mounted. The values are percent-encoded; the path below is the file system's own bytes. Any
// other mount of gvfs, or one with a key this does not know, is no address: it is read through
// the mount.
std::optional<SmbAddress> FromGvfsPath(std::string_view path, SmbAddressError* error) {
    constexpr std::string_view Runtime = "/run/user/";
    constexpr std::string_view Gvfs = "/gvfs/smb-share:";
    // A plain nullopt leaves the error untouched: the path is simply not a share mount. Refused is
    // kept for a mount whose names or port cannot be read.
    if (!StartsWith(path, Runtime)) {
        return std::nullopt;
    }
    path.remove_prefix(Runtime.size());
    // For "/run/user/1000/gvfs/smb-share:server=nas,share=docs/a/b.txt", uidEnd is 4, items is
    // "server=nas,share=docs" and below is "a/b.txt".
    const auto uidEnd = path.find('/');
    if (uidEnd == 0 || uidEnd == std::string_view::npos ||
        !std::all_of(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(uidEnd),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        !StartsWith(path.substr(uidEnd), Gvfs)) {
        return std::nullopt;
    }
    path.remove_prefix(uidEnd + Gvfs.size());
    const auto mountEnd = std::min(path.find('/'), path.size());
    std::string_view items = path.substr(0, mountEnd);
    const std::string_view below = path.substr(std::min(mountEnd + 1, path.size()));

    SmbAddress address;
    std::string port;
    while (!items.empty()) {
        // Commas and equals signs are found before decoding, so "share=a%2Cb" stays one item and
        // names the share "a,b". When a key repeats, the last value wins.
        const auto comma = std::min(items.find(','), items.size());
        const std::string_view item = items.substr(0, comma);
        items.remove_prefix(std::min(comma + 1, items.size()));
        const auto equals = item.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = item.substr(0, equals);
        const std::string value(item.substr(equals + 1));
        std::string* field = key == "server"   ? &address.Server
                             : key == "share"  ? &address.Share
                             : key == "user"   ? &address.User
                             : key == "domain" ? &address.Domain
                             : key == "port"   ? &port
                                               : nullptr;
        if (field == nullptr) {
            return std::nullopt;
        }
        *field = value;
    }
    if (address.Server.empty() || address.Share.empty()) {
        return std::nullopt;
    }
    // Path is still empty here, so only the four names are decoded. below is copied in raw
    // afterwards, since a "%20" in it is part of a real file name.
    if (!DecodeNames(address)) {
        return Refused(error, "the gvfs folder's name cannot be read as an address");
    }
    if (!port.empty()) {
        char* end = nullptr;
        // strtol clamps a number too large for long, so it still falls out of range; *end catches
        // trailing characters, as in "445x".
        const long value = std::strtol(port.c_str(), &end, 10);
        if (*end != '\0' || value < 1 || value > 65535) {
            return Refused(error, "the port \"" + port + "\" is not a port");
        }
        address.Port = static_cast<int>(value);
    }
    address.Path = below;
    while (!address.Path.empty() && address.Path.back() == '/') {
        address.Path.pop_back();
    }
    return address;
}

} // namespace

// Names are written as they stand, without escapes; LibraryUrl is the encoded form. Port 0 means
// that no port was given.
std::string SmbAddress::ServerText() const {
    std::string out = Scheme;
    if (!Domain.empty()) {
        out += Domain + ";";
    }
    if (!User.empty()) {
        out += User + "@";
    }
    out += Server;
    if (Port != 0) {
        out += ":" + std::to_string(Port);
    }
    return out;
}

std::string SmbAddress::Text() const {
    std::string out = ServerText();
    out += "/" + Share;
    if (!Path.empty()) {
        out += "/" + Path;
    }
    return out;
}

// Each name is encoded on its own and the separators are added plain, so an "@" or ";" inside a
// name cannot pass for one. The path keeps its slashes: "a b/c#d" becomes "a%20b/c%23d".
std::string SmbAddress::LibraryUrl() const {
    std::string out = Scheme;
    if (!Domain.empty()) {
        out += PercentEncoded(Domain) + ";";
    }
    if (!User.empty()) {
        out += PercentEncoded(User) + "@";
    }
    out += PercentEncoded(Server);
    if (Port != 0) {
        out += ":" + std::to_string(Port);
    }
    out += "/" + PercentEncoded(Share);
    if (!Path.empty()) {
        out += "/" + PercentEncoded(Path, "/");
    }
    return out;
}

namespace {

std::optional<SmbAddress> ParseAddress(const std::string& text, SmbAddressError* error,
                                       bool needsShare) {
    if (text.compare(0, 6, Scheme) != 0) {
        return Refused(error, "not an smb:// address");
    }
    const std::string rest = text.substr(6);
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    const std::string after = slash == std::string::npos ? std::string() : rest.substr(slash + 1);

    SmbAddress address;
    // The login is cut off at the last "@" before the port is looked for, so that the colon search
    // below sees only server and port.
    if (const auto at = authority.rfind('@'); at != std::string::npos) {
        std::string login = authority.substr(0, at);
        authority.erase(0, at + 1);
        if (login.find(':') != std::string::npos) {
            return Refused(error, "a password does not belong in an address");
        }
        if (const auto semicolon = login.find(';'); semicolon != std::string::npos) {
            address.Domain = login.substr(0, semicolon);
            login.erase(0, semicolon + 1);
        }
        address.User = login;
        if (address.User.empty()) {
            return Refused(error, "the user before \"@\" is empty");
        }
    }
    if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end != '\0' || value < 1 || value > 65535) {
            return Refused(error, "the port \"" + port + "\" is not a port");
        }
        address.Port = static_cast<int>(value);
        authority.erase(colon);
    }
    if (authority.empty()) {
        return Refused(error, "the address names no server");
    }
    address.Server = authority;

    const auto shareEnd = after.find('/');
    address.Share = after.substr(0, shareEnd);
    if (address.Share.empty() && needsShare) {
        return Refused(error, "the address names no share");
    }
    if (shareEnd != std::string::npos) {
        // Trailing slashes are dropped, so "docs/" and "docs" both name the share with an empty
        // path.
        address.Path = after.substr(shareEnd + 1);
        while (!address.Path.empty() && address.Path.back() == '/') {
            address.Path.pop_back();
        }
    }
    return address;
}

} // namespace

bool IsSmbAddress(const std::string& text) {
    return StartsWith(text, Scheme);
}

std::optional<SmbAddress> ParseSmbAddress(const std::string& text, SmbAddressError* error) {
    return ParseAddress(text, error, true);
}

std::optional<SmbAddress> ReadSmbPlace(const std::string& text, SmbAddressError* error) {
    std::string address = text;
    // Each rewrite feeds the next, so their order matters: two backslashes become "//", which then
    // gets "smb:" in front.
    if (StartsWith(address, "\\\\")) {
        std::replace(address.begin(), address.end(), '\\', '/');
    }
    if (StartsWith(address, "//")) {
        address = "smb:" + address;
    }
    if (!StartsWith(address, Scheme)) {
        address = Scheme + address; // a server's name alone
    }
    return ParseAddress(address, error, false);
}

std::optional<SmbAddress> ReadSmbSource(const std::string& text, const LocalPathExists& exists,
                                        SmbAddressError* error) {
    // Cleared first, so that text left from an earlier call cannot make a local path look like a
    // broken address.
    if (error != nullptr) {
        error->Text.clear();
    }
    if (StartsWith(text, Scheme)) {
        return ParseSmbAddress(text, error);
    }
    if (StartsWith(text, "\\\\")) {
        std::string slashed = text;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        return ParseSmbAddress("smb:" + slashed, error);
    }
    // On Linux "//a/b" is the local /a/b; only where that is not there is it a server's.
    if (StartsWith(text, "//") && !StartsWith(text, "///") && !exists(text)) {
        return ParseSmbAddress("smb:" + text, error);
    }
    // What is left is a local path; only one inside a gvfs share mount yields an address.
    return FromGvfsPath(text, error);
}

std::optional<SmbAddress> ParseSmbUri(const std::string& line, SmbAddressError* error) {
    // Tested before decoding: an escaped "%3F" may still put a question mark into a name, which a
    // bare one may not.
    if (line.find_first_of("?#") != std::string::npos) {
        return Refused(error, "an smb:// URI with a query or a fragment names no file");
    }
    auto address = ParseSmbAddress(line, error);
    // The parser's test for a password saw only raw text; DecodeNames also refuses a "%3A" in the
    // user, which would bring the colon back.
    if (address && !DecodeNames(*address)) {
        return Refused(error, "the URI's percent-encoding does not name a file");
    }
    return address;
}
