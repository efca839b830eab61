#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

// The private smbd of tests/support/PrivateSmbd.sh as its environment names it: where it
// listens (and its relay, with --delay), the folders behind its shares, its user and password.
// Nothing where the test does not run beside it.
struct PrivateSmbServer {
    std::string Host;
    std::string RelayHost; // empty without a relay
    std::string PublicDir;
    std::string PrivateDir;
    std::string User;
    std::string Password;

    static std::optional<PrivateSmbServer> FromEnvironment() {
        const char* host = std::getenv("NETCARRY_SMB_HOST");
        if (host == nullptr) {
            return std::nullopt;
        }
        PrivateSmbServer server;
        server.Host = host;
        const char* relay = std::getenv("NETCARRY_RELAY_HOST");
        server.RelayHost = relay != nullptr ? relay : "";
        server.PublicDir = std::getenv("NETCARRY_SMB_PUBLIC_DIR");
        server.PrivateDir = std::getenv("NETCARRY_SMB_PRIVATE_DIR");
        server.User = std::getenv("NETCARRY_SMB_USER");
        std::ifstream passwordFile(std::getenv("NETCARRY_SMB_PASSWORD_FILE"));
        server.Password.assign(std::istreambuf_iterator<char>(passwordFile), {});
        return server;
    }

    // Ends ("stop") or starts ("start") the server, as its control script does.
    static int Control(const std::string& command) {
        const std::string line = std::string("\"$NETCARRY_SMBD_CONTROL\" ") + command;
        return std::system(line.c_str());
    }
};
