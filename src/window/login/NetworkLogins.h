#pragma once

#include "desktop/NetworkPasswords.h"
#include "transfer/JobLogins.h"

#include <functional>
#include <mutex>
#include <vector>

// The logins the jobs of this run read SMB sources with: the ones the user typed into the login
// dialog, held for the run (a job that resumes after a read error needs its password again), and
// else the desktop's secret store, asked on the job's worker with a time limit and never
// unlocking a locked keyring. A login the user asked to remember goes into the secret store once
// the server has let it in. The UI thread gives, the workers take: all under one lock.
class NetworkLogins final : public JobLogins {
public:
    using LookUp = std::function<PasswordLookup(const SmbLoginRequest& request)>;
    using Store = std::function<bool(const SmbLoginRequest& request, const SmbLogin& login)>;

    // The secret store's bounded calls, unless a test gives its own.
    explicit NetworkLogins(LookUp lookUp = {}, Store store = {});

    // A login the user gave for `request`'s server, replacing one given before for it.
    void Give(const SmbLoginRequest& request, const SmbLogin& login, bool remember);

    bool Login(const SmbLoginRequest& request, SmbLogin& login) override;
    void LetIn(const SmbLoginRequest& request) override;

private:
    struct Given {
        SmbLoginRequest For;
        SmbLogin Login;
        bool Remember = false;
    };
    std::vector<Given>::iterator Find(const SmbLoginRequest& request);

    LookUp LookUpStored;
    Store StoreLogin;
    std::mutex Lock;
    std::vector<Given> Logins;
};
