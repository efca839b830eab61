#pragma once

#include "settings/Settings.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <limits>

class TRegistry;

// The key of the settings, from the root of the user's hive, and the obsolete one deleted at
// every start.
inline constexpr char SettingsKey[] = "\\Software\\Quellvane\\Netcarry";
inline constexpr char ObsoleteSettingsKey[] = "\\Software\\Quelvane\\Netcarry";

// Shows an error as the application's standard error box does.
using ErrorReporter = std::function<void(const QString& message)>;

// How many of the settings, in their order, the program holds from the store: read there, or
// written there as defaults. A saving writes no others, so a value that could not be read (and
// every one after it) keeps what the store holds instead of the defaults that stood in for it.
using SettingsReach = std::size_t;
inline constexpr SettingsReach AllSettings = std::numeric_limits<SettingsReach>::max();

// The loading at start: the defaults, the obsolete key deleted with everything below it, the
// settings key opened or created, then each value read when it exists, whatever its type, or its
// default written. A value that cannot be read ends the loading: what came before it is loaded,
// it and the rest keep their defaults and are not written. The error goes to reportError and
// the result is false; the caller then skips the rest of its start-up. A notice that the store
// was damaged and replaced goes to reportError first and the loading goes on. `reached`, when
// given, receives how far the loading got (AllSettings when it ran through).
bool LoadSettings(Settings& settings, TRegistry& registry, const ErrorReporter& reportError,
                  SettingsReach* reached = nullptr);

// SaveConfig's work: the settings key opened or created, then every value written in order,
// except "PlayErrorSound", which is never written, and any setting from `reached` on. A write that
// fails ends the saving there; its error goes to reportError and the result is false, so that the
// caller's sequence stops too.
bool SaveSettings(const Settings& settings, TRegistry& registry, const ErrorReporter& reportError,
                  SettingsReach reached = AllSettings);
