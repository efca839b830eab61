#pragma once

#include "settings/Settings.h"

#include <QString>
#include <functional>

class TRegistry;

// The key of the settings, from the root of the user's hive, and the obsolete one deleted at
// every start.
inline constexpr char SettingsKey[] = "\\Software\\Quellvane\\Netcarry";
inline constexpr char ObsoleteSettingsKey[] = "\\Software\\Quelvane\\Netcarry";

// Shows an error as the application's standard error box does.
using ErrorReporter = std::function<void(const QString& message)>;

// The loading at start: the defaults, the obsolete key deleted with everything below it, the
// settings key opened or created, then each value read when it exists, whatever its type, or its
// default written. A value that cannot be read ends the loading: what came before it is loaded,
// it and the rest keep their defaults and are not written. The error goes to reportError and
// the result is false; the caller then skips the rest of its start-up. A notice that the store
// was damaged and replaced goes to reportError first and the loading goes on.
bool LoadSettings(Settings& settings, TRegistry& registry, const ErrorReporter& reportError);

// SaveConfig's work: the settings key opened or created, then every value written in order,
// except "PlayErrorSound", which is never written. A write that fails ends the saving there; its
// error goes to reportError and the result is false, so that the caller's sequence stops too.
bool SaveSettings(const Settings& settings, TRegistry& registry, const ErrorReporter& reportError);
