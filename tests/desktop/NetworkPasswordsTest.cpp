// The SMB passwords in a private keyring (tests/support/PrivateKeyring.sh runs this). Every
// password here starts with the marker the CTest entry watches for: a run whose output shows one
// fails. No assertion prints a password.
#include "KeyringControl.h"
#include "desktop/NetworkPasswordAsks.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>

namespace {

using Outcome = PasswordLookup::Outcome;

std::string NewPassword() {
    static std::mt19937_64 random{std::random_device{}()};
    return "Zq7Kp-" + std::to_string(random());
}

SmbLoginRequest For(const std::string& server, const std::string& user = "", int port = 0) {
    SmbLoginRequest request;
    request.Server = server;
    request.Share = "video";
    request.User = user;
    request.Port = port;
    return request;
}

void Store(const std::string& server, const SmbLogin& login, int port = 0) {
    std::string problem;
    ASSERT_TRUE(StoreSmbPasswordWithin(For(server, "", port), login, &problem)) << problem;
}

// The keyring keeps an item's time in whole seconds: of two items stored in one second neither
// is the later. Waits for the wall clock's next second.
void WaitForTheNextSecond() {
    const std::time_t now = std::time(nullptr);
    while (std::time(nullptr) == now) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Says whether `lookup` found `user` with `password`, naming neither password.
testing::AssertionResult FoundLogin(const PasswordLookup& lookup, const std::string& domain,
                                    const std::string& user, const std::string& password) {
    if (lookup.Result != Outcome::Found) {
        return testing::AssertionFailure()
               << "nothing found (" << static_cast<int>(lookup.Result) << ") " << lookup.Problem;
    }
    if (lookup.Login.User != user || lookup.Login.Domain != domain) {
        return testing::AssertionFailure()
               << "found " << lookup.Login.Domain << ";" << lookup.Login.User << ", not " << domain
               << ";" << user;
    }
    if (lookup.Login.Password != password) {
        return testing::AssertionFailure() << "found " << user << " with another password";
    }
    return testing::AssertionSuccess();
}

TEST(NetworkPasswordsTest, StoredThenFoundWithTheAttributesGnomeUses) {
    const std::string password = NewPassword();
    Store("stored.example", SmbLogin("WG", "alice", password));
    const auto found = [](const SmbLoginRequest& request) {
        return LookUpSmbPasswordWithin(request, KeyringUnlock::Never);
    };
    EXPECT_TRUE(FoundLogin(found(For("stored.example")), "WG", "alice", password));
    EXPECT_TRUE(FoundLogin(found(For("stored.example", "alice")), "WG", "alice", password));
    EXPECT_EQ(found(For("stored.example", "bob")).Result, Outcome::None);
    EXPECT_EQ(found(For("other.example")).Result, Outcome::None);

    // A port is part of what is stored: the address naming it finds only that port's items, one
    // naming none finds them all, as the file manager does.
    const std::string portPassword = NewPassword();
    Store("port.example", SmbLogin("", "carol", portPassword), 4455);
    EXPECT_TRUE(FoundLogin(found(For("port.example", "", 4455)), "", "carol", portPassword));
    EXPECT_TRUE(FoundLogin(found(For("port.example")), "", "carol", portPassword));
    EXPECT_EQ(found(For("port.example", "", 445)).Result, Outcome::None);
}

TEST(NetworkPasswordsTest, OfSeveralUsersTheMostRecentlyStored) {
    const std::string bob = NewPassword();
    const std::string alice = NewPassword();
    Store("several.example", SmbLogin("", "bob", bob));
    WaitForTheNextSecond();
    Store("several.example", SmbLogin("", "alice", alice));
    EXPECT_TRUE(FoundLogin(LookUpSmbPasswordWithin(For("several.example"), KeyringUnlock::Never),
                           "", "alice", alice));

    // Stored again, bob's is the newest: a new password replaces his item.
    const std::string bobAgain = NewPassword();
    WaitForTheNextSecond();
    Store("several.example", SmbLogin("", "bob", bobAgain));
    EXPECT_TRUE(FoundLogin(LookUpSmbPasswordWithin(For("several.example"), KeyringUnlock::Never),
                           "", "bob", bobAgain));
    // The address naming a user finds that user's, however old.
    EXPECT_TRUE(
        FoundLogin(LookUpSmbPasswordWithin(For("several.example", "alice"), KeyringUnlock::Never),
                   "", "alice", alice));
}

// Stops the keyring's daemon; continues it when the test ends, whatever happened.
class StoppedKeyring final {
public:
    StoppedKeyring() {
        const char* pid = std::getenv("NETCARRY_KEYRING_PID");
        Pid = pid != nullptr ? std::atoi(pid) : 0;
        if (Pid > 0) {
            ::kill(Pid, SIGSTOP);
        }
    }
    ~StoppedKeyring() { Continue(); }
    StoppedKeyring(const StoppedKeyring&) = delete;
    StoppedKeyring& operator=(const StoppedKeyring&) = delete;
    bool Stopped() const { return Pid > 0; }
    void Continue() {
        if (Pid > 0) {
            ::kill(Pid, SIGCONT);
            Pid = 0;
        }
    }

private:
    pid_t Pid = 0;
};

// These change the keyring for every test after them: they come last (gtest runs the suites in
// the order they are written).
TEST(KeyringTroubleTest, AStoreThatDoesNotAnswerIsLetGoWithinTheLimit) {
    const std::string password = NewPassword();
    Store("hung.example", SmbLogin("", "alice", password));
    StoppedKeyring keyring;
    ASSERT_TRUE(keyring.Stopped()) << "NETCARRY_KEYRING_PID is not set";
    const auto started = std::chrono::steady_clock::now();
    const PasswordLookup late =
        LookUpSmbPasswordWithin(For("hung.example"), KeyringUnlock::Never, AskLimit(300));
    EXPECT_EQ(late.Result, Outcome::Unavailable);
    EXPECT_NE(late.Problem.find("did not answer"), std::string::npos) << late.Problem;
    // While the first is out, the next does not wait at all.
    EXPECT_EQ(
        LookUpSmbPasswordWithin(For("hung.example"), KeyringUnlock::Never, AskLimit(5000)).Result,
        Outcome::Unavailable);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));

    keyring.Continue();
    PasswordLookup back;
    for (int attempt = 0; attempt < 500 && back.Result != Outcome::Found; ++attempt) {
        back = LookUpSmbPasswordWithin(For("hung.example"), KeyringUnlock::Never);
        if (back.Result != Outcome::Found) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_TRUE(FoundLogin(back, "", "alice", password)) << "once it answers again";
}

TEST(KeyringTroubleTest, AnUnattendedLookupNeverUnlocksALockedKeyring) {
    const std::string password = NewPassword();
    Store("locked.example", SmbLogin("WG", "alice", password));
    ASSERT_TRUE(LockDefaultKeyring());
    ASSERT_TRUE(DefaultKeyringLocked());
    const PasswordLookup lookup =
        LookUpSmbPasswordWithin(For("locked.example"), KeyringUnlock::Never);
    EXPECT_EQ(lookup.Result, Outcome::Locked) << lookup.Problem;
    EXPECT_TRUE(lookup.Login.Password.empty());
    EXPECT_TRUE(DefaultKeyringLocked()) << "the lookup unlocked the keyring";
    EXPECT_EQ(LookUpSmbPasswordWithin(For("none.example"), KeyringUnlock::Never).Result,
              Outcome::None);
}

} // namespace
