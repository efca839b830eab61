#pragma once

#include "platform/smb/SmbLogin.h"

#include <deque>
#include <mutex>
#include <vector>

// Gives the logins a test lists, one per request, and keeps the requests. Asked on whatever
// thread logs in; read by the test once that is done.
class ListedLogins final : public SmbLogins {
public:
    explicit ListedLogins(std::deque<SmbLogin> logins) : Logins(std::move(logins)) {}
    bool Login(const SmbLoginRequest& request, SmbLogin& login) override {
        const std::lock_guard lock(Lock);
        Requests.push_back(request);
        if (Logins.empty()) {
            return false;
        }
        login = Logins.front();
        Logins.pop_front();
        return true;
    }
    std::mutex Lock;
    std::deque<SmbLogin> Logins;
    std::vector<SmbLoginRequest> Requests;
};
