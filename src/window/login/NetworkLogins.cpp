/*
 * Answers a job's login request from the logins typed during this run, and failing that from a
 * stored password. Give fills the list, Login reads it or drops an entry the server refused, and
 * LetIn passes an entry marked to be remembered on to the store. The lock covers the list alone
 * and is released before a look-up or a store, so a slow keyring does not block the other callers.
 */
#include "window/login/NetworkLogins.h"

#include "desktop/NetworkPasswordAsks.h"

#include <algorithm>
#include <strings.h>

namespace {

// Shares are not compared, so one login serves them all. "NAS" and "nas" match, but port 0 and a
// written-out port count as different servers.
bool SameServer(const SmbLoginRequest& a, const SmbLoginRequest& b) {
    return a.Port == b.Port && ::strcasecmp(a.Server.c_str(), b.Server.c_str()) == 0;
}

} // namespace

NetworkLogins::NetworkLogins(LookUp lookUp, Store store)
    : LookUpStored(std::move(lookUp)), StoreLogin(std::move(store)) {
    if (!LookUpStored) {
        LookUpStored = [](const SmbLoginRequest& request) {
            return LookUpSmbPasswordWithin(request, KeyringUnlock::Never);
        };
    }
    if (!StoreLogin) {
        StoreLogin = [](const SmbLoginRequest& request, const SmbLogin& login) {
            return StoreSmbPasswordWithin(request, login, nullptr);
        };
    }
}

// A login given for the server, for the user the address names where it names one.
std::vector<NetworkLogins::Given>::iterator NetworkLogins::Find(const SmbLoginRequest& request) {
    // The caller holds Lock. Without a user in the request, the first login for the server wins.
    return std::find_if(Logins.begin(), Logins.end(), [&request](const Given& given) {
        return SameServer(given.For, request) &&
               (request.User.empty() || given.Login.User == request.User);
    });
}

void NetworkLogins::Give(const SmbLoginRequest& request, const SmbLogin& login, bool remember) {
    const std::lock_guard lock(Lock);
    Given given{request, login, remember};
    // Filed under the user actually typed, so a login for "anna" replaces hers and leaves one for
    // "ivan" in place.
    given.For.User = login.User;
    given.For.Domain = login.Domain;
    given.For.Refused = false;
    if (const auto found = Find(given.For); found != Logins.end()) {
        *found = std::move(given);
    } else {
        Logins.push_back(std::move(given));
    }
}

bool NetworkLogins::Login(const SmbLoginRequest& request, SmbLogin& login) {
    {
        const std::lock_guard lock(Lock);
        const auto given = Find(request);
        if (request.Refused) {
            // The login given last was wrong: the user is asked again, not given it once more.
            if (given != Logins.end()) {
                Logins.erase(given);
            }
            return false;
        }
        if (given != Logins.end()) {
            login = given->Login;
            return true;
        }
    }
    PasswordLookup stored = LookUpStored(request);
    if (stored.Result != PasswordLookup::Outcome::Found) {
        return false;
    }
    login = stored.Login;
    return true;
}

void NetworkLogins::LetIn(const SmbLoginRequest& request) {
    Given remembered;
    {
        const std::lock_guard lock(Lock);
        const auto given = Find(request);
        if (given == Logins.end() || !given->Remember) {
            return;
        }
        given->Remember = false; // stored once
        // Copied, because the entry may be replaced or erased once the lock is released.
        remembered = *given;
    }
    StoreLogin(remembered.For, remembered.Login);
}
