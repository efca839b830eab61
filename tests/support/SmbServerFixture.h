#pragma once

#include "platform/smb/SmbAddress.h"
#include "support/PrivateSmbServer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>

// The private smbd of tests/support/PrivateSmbd.sh, which runs the test beside it: its shares,
// the folders behind them, its user and password, its control. A test run without the fixture
// skips, saying so.
class SmbServerFixture : public testing::Test {
protected:
    void SetUp() override {
        const std::optional<PrivateSmbServer> server = PrivateSmbServer::FromEnvironment();
        if (!server) {
            GTEST_SKIP() << "no private smbd: run this test through tests/support/PrivateSmbd.sh";
        }
        Host = server->Host;
        RelayHost = server->RelayHost;
        PublicDir = server->PublicDir;
        PrivateDir = server->PrivateDir;
        User = server->User;
        Password = server->Password;
    }

    // The server started again where a test stopped it.
    void TearDown() override {
        if (!Host.empty()) {
            Control("start");
        }
    }

    static int Control(const std::string& command) { return PrivateSmbServer::Control(command); }

    // A file of `size` random bytes in a share's folder, readable by the share's users; its bytes.
    static std::string PutFile(const std::string& folder, const std::string& name,
                               std::size_t size) {
        std::string bytes(size, '\0');
        std::mt19937_64 random(size);
        // A word of the generator for eight bytes: a file of a hundred megabytes is made in a
        // moment even in the sanitizers' builds.
        for (std::size_t at = 0; at < size; at += sizeof(std::uint64_t)) {
            const std::uint64_t word = random();
            std::memcpy(bytes.data() + at, &word, std::min(sizeof word, size - at));
        }
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        ::chmod(path.c_str(), 0644);
        return bytes;
    }

    SmbAddress At(const std::string& host, const std::string& share, const std::string& path,
                  const std::string& user = {}) const {
        SmbAddress address;
        address.Server = host;
        address.Share = share;
        address.Path = path;
        address.User = user;
        return address;
    }

    std::string Host;
    std::string RelayHost;
    std::string PublicDir;
    std::string PrivateDir;
    std::string User;
    std::string Password;
};
