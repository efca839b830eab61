#pragma once

#include "desktop/NetworkPasswords.h"
#include "platform/volumes/BoundedAsk.h"

#include <QObject>
#include <functional>

// The secret store's calls may block for as long as the store does not answer (a hung keyring
// daemon, a bus that went away). These run them on a thread of their own and wait a bounded
// time; one that passes its limit is let go, and until it comes back the next lookup or store
// answers at once that the store does not answer, so a hung store holds one thread.

inline constexpr AskLimit DefaultPasswordLimit{3000};

// LookUpSmbPassword, waiting at most `limit` (for a worker that may wait, not the UI thread).
PasswordLookup LookUpSmbPasswordWithin(const SmbLoginRequest& request, KeyringUnlock unlock,
                                       AskLimit limit = DefaultPasswordLimit);

// LookUpSmbPassword off the calling thread: `deliver` runs later on the thread of `receiver` (the
// calling one), once, with the answer or Unavailable when it did not come within `limit`; never
// once `receiver` is gone.
void LookUpSmbPasswordOffThread(QObject* receiver, const SmbLoginRequest& request,
                                KeyringUnlock unlock, AskLimit limit,
                                std::function<void(PasswordLookup)> deliver);

// StoreSmbPassword, waiting at most `limit`; false with `problem` set when it did not answer.
bool StoreSmbPasswordWithin(const SmbLoginRequest& request, const SmbLogin& login,
                            std::string* problem, AskLimit limit = DefaultPasswordLimit);
