#include "platform/smb/SmbAddress.h"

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

} // namespace

std::string SmbAddress::Text() const {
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
    out += "/" + Share;
    if (!Path.empty()) {
        out += "/" + Path;
    }
    return out;
}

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

std::optional<SmbAddress> ParseSmbAddress(const std::string& text, SmbAddressError* error) {
    if (text.compare(0, 6, Scheme) != 0) {
        return Refused(error, "not an smb:// address");
    }
    const std::string rest = text.substr(6);
    const auto slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    const std::string after = slash == std::string::npos ? std::string() : rest.substr(slash + 1);

    SmbAddress address;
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
    if (address.Share.empty()) {
        return Refused(error, "the address names no share");
    }
    if (shareEnd != std::string::npos) {
        address.Path = after.substr(shareEnd + 1);
        while (!address.Path.empty() && address.Path.back() == '/') {
            address.Path.pop_back();
        }
    }
    return address;
}
