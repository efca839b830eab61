/*
 * Puts a time limit on the blocking password calls by handing them to AskWithin or AskOffThread as
 * closures. All three functions ask under the one key SecretStore, so lookups and stores count as
 * questions to the same store. An empty answer means the limit passed, and is turned into an
 * Unavailable lookup or a false with a message that names the limit.
 */
#include "desktop/NetworkPasswordAsks.h"

#include <utility>

namespace {

// The name the store's questions are kept under among the volumes' hung questions: no mount
// point, which always starts with "/", is this.
const QByteArray SecretStore("secret service");

std::string NoAnswer(AskLimit limit) {
    return "the secret store did not answer within " + std::to_string(limit.count()) + " ms";
}

PasswordLookup NoLookup(AskLimit limit) {
    PasswordLookup lookup;
    lookup.Result = PasswordLookup::Outcome::Unavailable;
    lookup.Problem = NoAnswer(limit);
    return lookup;
}

} // namespace

PasswordLookup LookUpSmbPasswordWithin(const SmbLoginRequest& request, KeyringUnlock unlock,
                                       AskLimit limit) {
    // The closure copies the request, because the call may still be running after this function
    // has given up and returned.
    auto answer = AskWithin<PasswordLookup>(
        SecretStore, [request, unlock] { return LookUpSmbPassword(request, unlock); }, limit);
    return answer ? std::move(*answer) : NoLookup(limit);
}

void LookUpSmbPasswordOffThread(QObject* receiver, const SmbLoginRequest& request,
                                KeyringUnlock unlock, AskLimit limit,
                                std::function<void(PasswordLookup)> deliver) {
    AskOffThread<PasswordLookup>(
        receiver, SecretStore, [request, unlock] { return LookUpSmbPassword(request, unlock); },
        limit,
        [limit, deliver = std::move(deliver)](std::optional<PasswordLookup> answer) {
            deliver(answer ? std::move(*answer) : NoLookup(limit));
        });
}

bool StoreSmbPasswordWithin(const SmbLoginRequest& request, const SmbLogin& login,
                            std::string* problem, AskLimit limit) {
    // The call's result and message travel together in a value of their own: a store that finishes
    // late then writes into its own copy and not through the caller's `problem`, which may be gone
    // by then.
    struct Stored {
        bool Done = false;
        std::string Problem;
    };
    const auto answer = AskWithin<Stored>(
        SecretStore,
        [request, login] {
            Stored stored;
            stored.Done = StoreSmbPassword(request, login, &stored.Problem);
            return stored;
        },
        limit);
    // Written on success too, where the message is empty, so text from an earlier failure does not
    // linger.
    if (problem != nullptr) {
        *problem = !answer ? NoAnswer(limit) : answer->Problem;
    }
    return answer && answer->Done;
}
