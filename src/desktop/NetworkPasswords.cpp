/*
 * Looks up and stores SMB logins through libsecret's blocking calls. Both directions check for a
 * session bus first and build their search keys with NetworkAttributes, which is what lets a
 * lookup find a stored item. A lookup searches without loading secrets, picks the newest unlocked
 * item and only then loads that one's password. Failures come back as text: inside an Unavailable
 * lookup, or through the `problem` pointer of a store. The GLib objects are held in unique_ptr
 * handles, so an early return releases them.
 */
#include "desktop/NetworkPasswords.h"

#include <cstdlib>
#include <libsecret/secret.h>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* Protocol = "smb";

// Frees what GLib handed over with the function it names.
template <auto Free> struct Deleter {
    template <typename T> void operator()(T* p) const {
        if (p != nullptr) {
            Free(p);
        }
    }
};
// Drops the list's reference on each item along with the list itself, so an item pointer taken
// from the list must not be used after the list is gone.
void FreeItems(GList* items) {
    g_list_free_full(items, g_object_unref);
}
using ServiceHandle = std::unique_ptr<SecretService, Deleter<g_object_unref>>;
using ItemList = std::unique_ptr<GList, Deleter<FreeItems>>;
using Attributes = std::unique_ptr<GHashTable, Deleter<g_hash_table_unref>>;
using SecretBytes = std::unique_ptr<SecretValue, Deleter<secret_value_unref>>;
using ErrorHandle = std::unique_ptr<GError, Deleter<g_error_free>>;

// The attributes GNOME's SMB backend saves and looks up with: only those that have a value, so
// that a lookup without a user or a domain matches every user or domain of the server.
Attributes NetworkAttributes(const std::string& server, const std::string& user,
                             const std::string& domain, int port) {
    // The keys are string literals and get no free function; the values are freed with g_free, so
    // each must be a fresh GLib allocation such as g_strdup gives.
    Attributes attributes(g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free));
    g_hash_table_insert(attributes.get(), const_cast<char*>("protocol"), g_strdup(Protocol));
    g_hash_table_insert(attributes.get(), const_cast<char*>("server"), g_strdup(server.c_str()));
    if (!user.empty()) {
        g_hash_table_insert(attributes.get(), const_cast<char*>("user"), g_strdup(user.c_str()));
    }
    if (!domain.empty()) {
        g_hash_table_insert(attributes.get(), const_cast<char*>("domain"),
                            g_strdup(domain.c_str()));
    }
    // Port 0 means the address named none; the attribute is then left out, and a lookup matches
    // items of any port.
    if (port != 0) {
        g_hash_table_insert(attributes.get(), const_cast<char*>("port"),
                            g_strdup_printf("%d", port));
    }
    return attributes;
}

std::string Attribute(SecretItem* item, const char* name) {
    // The table is a reference of our own, released on return, so the value is copied into a
    // std::string before that. A missing attribute reads as empty.
    const Attributes attributes(secret_item_get_attributes(item));
    const auto* value = static_cast<const char*>(g_hash_table_lookup(attributes.get(), name));
    return value != nullptr ? value : "";
}

// Without a session bus GLib would start one of its own through X (dbus-launch), which would
// outlive the program: then there is no store to ask.
bool HasSessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return true;
    }
    // With no address in the environment, the bus is looked for at its usual place, a socket named
    // "bus" in the user's runtime directory. A plain file of that name does not count.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime != nullptr && *runtime != '\0' &&
           stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

std::string Problem(const char* what, GError* error) {
    return std::string(what) + (error != nullptr ? std::string(": ") + error->message : "");
}

PasswordLookup Unavailable(std::string problem) {
    PasswordLookup lookup;
    lookup.Result = PasswordLookup::Outcome::Unavailable;
    lookup.Problem = std::move(problem);
    return lookup;
}

} // namespace

PasswordLookup LookUpSmbPassword(const SmbLoginRequest& request, KeyringUnlock unlock) {
    if (!HasSessionBus()) {
        return Unavailable("no session bus, so no secret store");
    }
    GError* rawError = nullptr;
    const ServiceHandle service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &rawError));
    // Takes ownership of the error, if there was one. The raw pointer is set back to null before
    // each later call, because GLib requires an empty error slot on entry.
    ErrorHandle error(rawError);
    if (!service) {
        return Unavailable(Problem("the secret store does not answer", error.get()));
    }
    const Attributes attributes =
        NetworkAttributes(request.Server, request.User, request.Domain, request.Port);
    // Without SECRET_SEARCH_ALL the search would return only the first match, and the choice of
    // the newest below would have nothing to compare.
    const int flags =
        SECRET_SEARCH_ALL | (unlock == KeyringUnlock::MayAsk ? SECRET_SEARCH_UNLOCK : 0);
    rawError = nullptr;
    const ItemList items(
        secret_service_search_sync(service.get(), SECRET_SCHEMA_COMPAT_NETWORK, attributes.get(),
                                   static_cast<SecretSearchFlags>(flags), nullptr, &rawError));
    error.reset(rawError);
    // The error decides and not the list: an empty GList is a null pointer, so null is also what a
    // search without matches returns.
    if (error) {
        return Unavailable(Problem("the secret store's search failed", error.get()));
    }
    // Borrowed from `items`, which has to outlive each use of it below.
    SecretItem* newest = nullptr;
    bool sawLocked = false;
    for (GList* node = items.get(); node != nullptr; node = node->next) {
        auto* item = static_cast<SecretItem*>(node->data);
        // Locked items are only noted, however new they are. With unlocked items modified at 100
        // and 200 and a locked one at 300, the item from 200 is taken; of two with the same time,
        // the first stays.
        if (secret_item_get_locked(item)) {
            sawLocked = true;
        } else if (newest == nullptr ||
                   secret_item_get_modified(item) > secret_item_get_modified(newest)) {
            newest = item;
        }
    }
    PasswordLookup lookup;
    // Locked is reported only when no unlocked item matched; one readable item is enough to go on.
    if (newest == nullptr) {
        lookup.Result = sawLocked ? PasswordLookup::Outcome::Locked : PasswordLookup::Outcome::None;
        return lookup;
    }
    rawError = nullptr;
    // The search did not ask for secrets, so the chosen item's password is fetched here, in a
    // further call that can fail by itself.
    if (!secret_item_load_secret_sync(newest, nullptr, &rawError)) {
        error.reset(rawError);
        return Unavailable(Problem("the secret store gave no password", error.get()));
    }
    const SecretBytes secret(secret_item_get_secret(newest));
    if (!secret) {
        return Unavailable("the secret store gave no password");
    }
    // The password is built from its byte count, not from a terminating zero.
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    lookup.Result = PasswordLookup::Outcome::Found;
    // User and domain come from the item and not from the request, which may have left them empty
    // to match any.
    lookup.Login = SmbLogin(Attribute(newest, "domain"), Attribute(newest, "user"),
                            std::string(bytes, length));
    return lookup;
}

bool StoreSmbPassword(const SmbLoginRequest& request, const SmbLogin& login, std::string* problem) {
    if (!HasSessionBus()) {
        if (problem != nullptr) {
            *problem = "no session bus, so no secret store";
        }
        return false;
    }
    // The user and domain are those of the login being stored; the request gives only the server
    // and port. libsecret replaces an item whose attributes are the same, so a changed password
    // does not add a second one.
    const Attributes attributes =
        NetworkAttributes(request.Server, login.User, login.Domain, request.Port);
    // The label GNOME gives such an item: user@server[:port].
    std::string label = login.User.empty() ? request.Server : login.User + "@" + request.Server;
    // User "guest" on server "nas" with port 4450 gives "guest@nas:4450"; without a port it is
    // "guest@nas".
    if (request.Port != 0) {
        label += ":" + std::to_string(request.Port);
    }
    GError* rawError = nullptr;
    const bool stored = secret_password_storev_sync(SECRET_SCHEMA_COMPAT_NETWORK, attributes.get(),
                                                    SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                    login.Password.c_str(), nullptr, &rawError);
    const ErrorHandle error(rawError);
    if (!stored && problem != nullptr) {
        *problem = Problem("the secret store did not keep the password", error.get());
    }
    return stored;
}
