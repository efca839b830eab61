#include "platform/smb/SmbLogin.h"

#include <cstring>
#include <sys/prctl.h>

void KeepPasswordsOutOfDumps() {
    prctl(PR_SET_DUMPABLE, 0);
}

SmbLogin::SmbLogin(std::string domain, std::string user, std::string password)
    : Domain(std::move(domain)), User(std::move(user)) {
    if (!password.empty()) {
        KeepPasswordsOutOfDumps();
    }
    // Copied, then wiped: a moved-from short string would keep its bytes.
    Password = password;
    explicit_bzero(password.data(), password.size());
}

SmbLogin::~SmbLogin() {
    // A plain memset could be left out as a store nobody reads; explicit_bzero never is.
    explicit_bzero(Password.data(), Password.size());
}
