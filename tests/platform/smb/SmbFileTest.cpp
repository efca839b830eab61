#include "platform/smb/SmbFile.h"

#include "support/ListedLogins.h"
#include "support/SmbServerFixture.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <vector>

namespace {

// The whole file read through `file` in pieces of `piece` bytes.
std::string ReadWhole(SmbFile& file, std::size_t piece) {
    std::string bytes;
    std::vector<char> buffer(piece);
    for (;;) {
        const std::int64_t got =
            file.ReadAt(static_cast<std::int64_t>(bytes.size()), buffer.data(), piece);
        if (got <= 0) {
            EXPECT_EQ(got, 0) << file.LastError().Text;
            return bytes;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

class SmbFileTest : public SmbServerFixture {};

TEST_F(SmbFileTest, AGuestReadsThePublicShareByteForByte) {
    const std::string bytes = PutFile(PublicDir, "open.bin", 5 * 1024 * 1024 + 3);
    ListedLogins logins({});
    SmbFile file({.TimeoutMs = 10000, .Logins = &logins});
    ASSERT_TRUE(file.Open(At(Host, "public", "open.bin"))) << file.LastError().Text;
    EXPECT_EQ(file.Size(), static_cast<std::int64_t>(bytes.size()));
    struct stat status {};
    ASSERT_EQ(::stat((PublicDir + "/open.bin").c_str(), &status), 0);
    EXPECT_EQ(file.ModifiedTime().tv_sec, status.st_mtim.tv_sec);
    EXPECT_TRUE(ReadWhole(file, 1024 * 1024) == bytes);
    EXPECT_TRUE(logins.Requests.empty()) << "a guest share asked for a login";

    // A read at an offset, one across the end, one past it.
    std::vector<char> buffer(10);
    ASSERT_EQ(file.ReadAt(4096, buffer.data(), buffer.size()), 10);
    EXPECT_EQ(std::string(buffer.data(), 10), bytes.substr(4096, 10));
    EXPECT_EQ(file.ReadAt(file.Size() - 3, buffer.data(), buffer.size()), 3);
    EXPECT_EQ(file.ReadAt(file.Size() + 5, buffer.data(), buffer.size()), 0);
}

TEST_F(SmbFileTest, TheUserReadsThePrivateShareAfterTheGuestIsRefused) {
    const std::string bytes = PutFile(PrivateDir, "closed.bin", 3 * 1024 * 1024 + 1);
    ListedLogins logins({SmbLogin("", User, Password)});
    SmbFile file({.TimeoutMs = 10000, .Logins = &logins});
    ASSERT_TRUE(file.Open(At(Host, "private", "closed.bin"))) << file.LastError().Text;
    EXPECT_TRUE(ReadWhole(file, 8 * 1024 * 1024) == bytes);
    ASSERT_EQ(logins.Requests.size(), 1u);
    EXPECT_EQ(logins.Requests[0].Server, Host);
    EXPECT_EQ(logins.Requests[0].Share, "private");
    EXPECT_TRUE(logins.Requests[0].User.empty());
    EXPECT_FALSE(logins.Requests[0].Refused);
}

TEST_F(SmbFileTest, AnAddressNamingTheUserAsksForItsLoginAtOnce) {
    const std::string bytes = PutFile(PrivateDir, "named.bin", 4096);
    ListedLogins logins({SmbLogin("", User, Password)});
    SmbFile file({.TimeoutMs = 10000, .Logins = &logins});
    ASSERT_TRUE(file.Open(At(Host, "private", "named.bin", User))) << file.LastError().Text;
    EXPECT_TRUE(ReadWhole(file, 1024 * 1024) == bytes);
    ASSERT_EQ(logins.Requests.size(), 1u);
    EXPECT_EQ(logins.Requests[0].User, User);
}

TEST_F(SmbFileTest, AWrongPasswordIsRefusedAndAskedAgain) {
    PutFile(PrivateDir, "again.bin", 4096);
    const std::string wrong = "not-" + Password;
    {
        ListedLogins logins({SmbLogin("", User, wrong), SmbLogin("", User, Password)});
        SmbFile file({.TimeoutMs = 10000, .Logins = &logins});
        ASSERT_TRUE(file.Open(At(Host, "private", "again.bin"))) << file.LastError().Text;
        ASSERT_EQ(logins.Requests.size(), 2u);
        EXPECT_FALSE(logins.Requests[0].Refused);
        EXPECT_TRUE(logins.Requests[1].Refused);
    }
    ListedLogins logins({SmbLogin("", User, wrong)});
    SmbFile file({.TimeoutMs = 10000, .Logins = &logins});
    EXPECT_FALSE(file.Open(At(Host, "private", "again.bin")));
    EXPECT_EQ(file.LastError().Errno, EACCES) << file.LastError().Text;
    EXPECT_EQ(file.LastError().Text.find(wrong), std::string::npos);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(SmbFileTest, WithoutLoginsOnlyGuestsGetIn) {
    PutFile(PrivateDir, "guarded.bin", 10);
    SmbFile file;
    EXPECT_FALSE(file.Open(At(Host, "private", "guarded.bin")));
    EXPECT_EQ(file.LastError().Errno, EACCES) << file.LastError().Text;
}

TEST_F(SmbFileTest, AMissingFileSaysSoNamingTheAddress) {
    SmbFile file;
    EXPECT_FALSE(file.Open(At(Host, "public", "nothing here.bin")));
    EXPECT_EQ(file.LastError().Errno, ENOENT) << file.LastError().Text;
    EXPECT_NE(file.LastError().Text.find("smb://" + Host + "/public/nothing here.bin"),
              std::string::npos)
        << file.LastError().Text;
    std::vector<char> buffer(4);
    EXPECT_EQ(file.ReadAt(0, buffer.data(), buffer.size()), -1);
}

// A folder's listing tells each name's kind, a file's size and the times, and the folder's own
// time; a look tells the same of one address.
TEST_F(SmbFileTest, AListingTellsSizesAndTimesAndALookTheKind) {
    const std::string folder = PrivateDir + "/listed";
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/inner").c_str(), 0755);
    PutFile(folder, "seven.bin", 7);
    const timeval times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ::utimes(folder.c_str(), times);
    ListedLogins logins({SmbLogin("", User, Password)});
    SmbFile file({.TimeoutMs = 10000, .Logins = &logins});
    std::vector<SmbEntry> entries;
    SmbEntry own;
    ASSERT_TRUE(file.List(At(Host, "private", "listed"), entries, &own)) << file.LastError().Text;
    ASSERT_EQ(entries.size(), 2u);
    std::sort(entries.begin(), entries.end(),
              [](const SmbEntry& a, const SmbEntry& b) { return a.Name < b.Name; });
    EXPECT_EQ(entries[0].Name, "inner");
    EXPECT_EQ(entries[0].Type, SmbEntry::Kind::Folder);
    EXPECT_EQ(entries[1].Name, "seven.bin");
    EXPECT_EQ(entries[1].Type, SmbEntry::Kind::File);
    EXPECT_EQ(entries[1].Size, 7);
    EXPECT_EQ(own.Modified.tv_sec, 1'000'000'000);

    // Looks and listings on the same share go through the first login: it is asked for once.
    SmbEntry facts;
    ASSERT_TRUE(file.Look(At(Host, "private", "listed/seven.bin"), facts)) << file.LastError().Text;
    EXPECT_EQ(facts.Type, SmbEntry::Kind::File);
    EXPECT_EQ(facts.Size, 7);
    ASSERT_TRUE(file.Look(At(Host, "private", "listed"), facts)) << file.LastError().Text;
    EXPECT_EQ(facts.Type, SmbEntry::Kind::Folder);
    EXPECT_EQ(facts.Modified.tv_sec, 1'000'000'000);
    ASSERT_TRUE(file.List(At(Host, "private", "listed/inner"), entries)) << file.LastError().Text;
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(logins.Requests.size(), 1u);
    EXPECT_FALSE(file.Look(At(Host, "private", "listed/none"), facts));
    EXPECT_EQ(file.LastError().Errno, ENOENT) << file.LastError().Text;
}

TEST_F(SmbFileTest, FilesOnSeveralThreadsReadAtOnce) {
    const std::string bytes = PutFile(PublicDir, "shared.bin", 16 * 1024 * 1024 + 9);
    std::vector<std::string> read(4);
    std::vector<std::thread> readers;
    for (std::size_t reader = 0; reader < read.size(); ++reader) {
        readers.emplace_back([&, reader] {
            SmbFile file;
            if (file.Open(At(Host, "public", "shared.bin"))) {
                read[reader] = ReadWhole(file, (reader + 1) * 1024 * 1024);
            }
        });
    }
    for (auto& reader : readers) {
        reader.join();
    }
    for (const auto& copy : read) {
        EXPECT_TRUE(copy == bytes);
    }
}

TEST_F(SmbFileTest, AServerKilledMidReadIsAnErrorNotAHang) {
    PutFile(PublicDir, "long.bin", 64 * 1024 * 1024);
    SmbFile file({.TimeoutMs = 5000});
    ASSERT_TRUE(file.Open(At(RelayHost.empty() ? Host : RelayHost, "public", "long.bin")))
        << file.LastError().Text;
    std::vector<char> buffer(64 * 1024 * 1024);
    ASSERT_EQ(file.ReadAt(0, buffer.data(), 4096), 4096) << file.LastError().Text;
    // The kill may come before the read or during it: both must end in an error.
    std::thread killer([] { Control("stop KILL"); });
    const std::int64_t got = file.ReadAt(0, buffer.data(), buffer.size());
    killer.join();
    if (got >= 0) {
        // The read was through before the kill; the next one meets the dead server.
        EXPECT_EQ(file.ReadAt(0, buffer.data(), buffer.size()), -1);
    }
    EXPECT_NE(file.LastError().Errno, 0);
}

TEST_F(SmbFileTest, AStalledLinkIsAnErrorWithinTheTimeout) {
    if (RelayHost.empty()) {
        GTEST_SKIP() << "no relay: run the fixture with --delay";
    }
    const pid_t relay = std::stoi(std::getenv("NETCARRY_RELAY_PID"));
    PutFile(PublicDir, "stalled.bin", 4 * 1024 * 1024);
    SmbFile file({.TimeoutMs = 1000});
    ASSERT_TRUE(file.Open(At(RelayHost, "public", "stalled.bin"))) << file.LastError().Text;
    std::vector<char> buffer(1024 * 1024);
    ASSERT_EQ(file.ReadAt(0, buffer.data(), 4096), 4096) << file.LastError().Text;
    ::kill(relay, SIGUSR1);
    const std::int64_t got = file.ReadAt(4096, buffer.data(), buffer.size());
    ::kill(relay, SIGUSR2);
    EXPECT_EQ(got, -1);
    EXPECT_NE(file.LastError().Errno, 0) << file.LastError().Text;
}

} // namespace
