/*
 * Locks the default keyring and reports whether it is locked, through libsecret's blocking calls.
 * Both functions fetch the collection anew and release it before returning.
 */
#include "KeyringControl.h"

#include <libsecret/secret.h>

namespace {

// The caller owns the returned reference; null means no service or no default collection.
SecretCollection* DefaultKeyring() {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    // Also resets the pointer to null, which GLib requires before it is passed on again.
    g_clear_error(&error);
    if (service == nullptr) {
        return nullptr;
    }
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(service);
    return collection;
}

} // namespace

bool LockDefaultKeyring() {
    SecretCollection* collection = DefaultKeyring();
    if (collection == nullptr) {
        return false;
    }
    // A one-element list on the stack, with nothing to free.
    GList objects{collection, nullptr, nullptr};
    GError* error = nullptr;
    const gint locked = secret_service_lock_sync(nullptr, &objects, nullptr, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(collection);
    return locked == 1;
}

bool DefaultKeyringLocked() {
    SecretCollection* collection = DefaultKeyring();
    if (collection == nullptr) {
        // False here means no keyring was found, not that one is unlocked.
        return false;
    }
    // A proxy made for this question: the property is what the service says now.
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return locked;
}
