#include "platform/smb/SmbLogin.h"

#include <cstring>

SmbLogin::~SmbLogin() {
    // A plain memset could be left out as a store nobody reads; explicit_bzero never is.
    explicit_bzero(Password.data(), Password.size());
}
