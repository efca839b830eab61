#pragma once

#include "platform/smb/SmbLogin.h"

// Where a job that reads an SMB source finds the login its server asks for; the job's creator
// gives it (JobOptions::Logins), so the job itself never asks anyone. Both calls run on the job's
// worker and may block there, for a time the implementation bounds: a stop waits meanwhile.
//
// Login (from SmbLogins) answers with a login the user gave in this run or one the desktop's
// secret store holds; asked again with Refused set, it forgets the login the server refused and
// answers false unless it has another. No answer ends the job with TransferReason::NoLogin, and
// its creator may then ask the user and start the job again.
class JobLogins : public SmbLogins {
public:
    // The server let the source be opened: a login the user asked to be remembered is stored now
    // that it is known to be right.
    virtual void LetIn(const SmbLoginRequest& request) = 0;
};
