#pragma once

// What a test does to the private keyring besides storing and looking up, through libsecret
// (kept apart from the tests, which include Qt: libsecret's headers and Qt's keywords do not mix).

// Locks the default keyring, as the desktop does at logout or on the user's word; no prompt.
bool LockDefaultKeyring();
// Whether the default keyring is locked; false also where it cannot be asked.
bool DefaultKeyringLocked();
