#pragma once

#include <string>
#include <utility>

// What a server is asked to log in with. The password is wiped when the login ends, so a copy
// lives no longer than it is needed. Whatever brings a password into the process (the secret
// store, the login dialog) makes its login with the constructor below, which first makes the
// process non-dumpable: no core dump and no other process of the user's may read it from memory.
struct SmbLogin {
    std::string Domain;
    std::string User;
    std::string Password;

    SmbLogin() = default;
    SmbLogin(std::string domain, std::string user, std::string password);
    SmbLogin(const SmbLogin&) = default;
    SmbLogin& operator=(const SmbLogin&) = default;
    ~SmbLogin();
};

// What a login is asked for: the server and share, the user and domain the address names (empty
// where it names none), and whether the server refused the last login given for it.
struct SmbLoginRequest {
    std::string Server;
    std::string Share;
    std::string Domain;
    std::string User;
    bool Refused = false;
    int Port = 0; // the address's port, 0 where it names none
};

// Keeps the process out of core dumps and out of reach of the user's other processes (ptrace,
// /proc/PID/mem) from now on; done before a password is first held.
void KeepPasswordsOutOfDumps();

// Gives the logins a server asks for; the creator of an SmbFile supplies it (a secret store, a
// dialog, a test). Called on the thread that uses the file, and it may take its time: a read
// waits for it. No answer (false) gives up the login.
class SmbLogins {
public:
    virtual ~SmbLogins() = default;
    virtual bool Login(const SmbLoginRequest& request, SmbLogin& login) = 0;
};
