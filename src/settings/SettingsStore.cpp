/*
 * Moves the members of Settings to and from the registry through one table, whose order is the
 * order of loading and saving. Load and Save visit each row's member pointer with a Reader or a
 * Writer, which picks the registry call by the member's type. Loading counts the rows it got
 * through, and a later save takes that count as its upper bound. Reported turns a registry error
 * in either into a message and a false result.
 */
#include "settings/SettingsStore.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryTransaction.h"

#include <array>
#include <variant>

namespace {

// Each member has its registry name and a reader and writer by its kind.
struct SettingField {
    const char* Name;
    std::variant<QByteArray Settings::*, bool Settings::*, std::int32_t Settings::*> Member;
    // False keeps Save from writing the field; Load does not look at it and still writes the
    // default of a missing value.
    bool Saved = true;
};

// SettingsReach counts rows by their index here. The array's size has to grow with a new row; a
// size larger than the rows given would leave a null Name at the end.
const std::array<SettingField, 12> Fields{{
    {"SaveToPath", &Settings::SaveToPath},
    {"SourcePath", &Settings::SourcePath},
    {"AutoSave", &Settings::AutoSave},
    {"AutoCloseWindow", &Settings::AutoCloseWindow},
    {"AutoResume", &Settings::AutoResume},
    {"ResumeTime", &Settings::ResumeTime},
    {"BlockSize", &Settings::BlockSize},
    {"SpeedLimit", &Settings::SpeedLimit},
    {"SpeedCompensation", &Settings::SpeedCompensation},
    // Nothing in the program changes it: the user sets it in the store by hand.
    {"PlayErrorSound", &Settings::PlayErrorSound, false},
    {"VerifyCopy", &Settings::VerifyCopy},
    {"SkipFailed", &Settings::SkipFailed},
}};

// std::visit chooses the overload by the member pointer's type, so a setting of a new type does
// not compile until both Reader and Writer handle it.
struct Reader {
    TRegistry& Registry;
    Settings& Target;
    const char* Name;

    void operator()(QByteArray Settings::*member) const {
        Target.*member = Registry.ReadStringBytes(Name);
    }
    void operator()(bool Settings::*member) const { Target.*member = Registry.ReadBool(Name); }
    void operator()(std::int32_t Settings::*member) const {
        Target.*member = Registry.ReadInteger(Name);
    }
};

struct Writer {
    TRegistry& Registry;
    const Settings& Source;
    const char* Name;

    void operator()(QByteArray Settings::*member) const {
        Registry.WriteStringBytes(Name, Source.*member);
    }
    void operator()(bool Settings::*member) const { Registry.WriteBool(Name, Source.*member); }
    void operator()(std::int32_t Settings::*member) const {
        Registry.WriteInteger(Name, Source.*member);
    }
};

void Load(Settings& settings, TRegistry& registry, SettingsReach& reached) {
    RegistryTransaction group(registry);
    try {
        registry.DeleteKey(ObsoleteSettingsKey);
    } catch (const RegistryError&) {
        // Whether the old key existed or could be deleted makes no difference.
    }
    registry.OpenKey(SettingsKey, true);
    // The counter is the caller's variable, so it survives an exception with the index of the
    // failing row: an error at BlockSize leaves 6, the number of settings before it.
    for (reached = 0; reached < Fields.size(); ++reached) {
        const SettingField& field = Fields[reached];
        if (registry.ValueExists(field.Name)) {
            std::visit(Reader{registry, settings, field.Name}, field.Member);
        } else {
            // The member still holds its default here, because LoadSettings reset the whole struct
            // first.
            std::visit(Writer{registry, settings, field.Name}, field.Member);
        }
    }
    reached = AllSettings;
}

void Save(const Settings& settings, TRegistry& registry, SettingsReach reached) {
    RegistryTransaction group(registry);
    registry.OpenKey(SettingsKey, true);
    // With a reach of 6 the rows 0 to 5 are written, and BlockSize and those after it are left as
    // stored. AllSettings is above any index, so the table's size then ends the loop.
    for (SettingsReach n = 0; n < Fields.size() && n < reached; ++n) {
        if (Fields[n].Saved) {
            std::visit(Writer{registry, settings, Fields[n].Name}, Fields[n].Member);
        }
    }
}

// Runs work; a store error it raises goes to the error box, and the result says whether it ran
// through.
template <class Work> bool Reported(Work&& work, const ErrorReporter& reportError) {
    // Only RegistryError is caught; any other exception passes on to the caller.
    try {
        work();
        return true;
    } catch (const RegistryError& error) {
        reportError(QString::fromStdString(error.what()));
        return false;
    }
}

} // namespace

bool LoadSettings(Settings& settings, TRegistry& registry, const ErrorReporter& reportError,
                  SettingsReach* reached) {
    settings = Settings{};
    if (!registry.RecoveryNotice().empty()) {
        reportError(QString::fromStdString(registry.RecoveryNotice()));
    }
    // Stays 0 when the loading fails before the first row, as in opening the key, so that a save
    // given this count writes no values.
    SettingsReach loaded = 0;
    const bool complete = Reported([&] { Load(settings, registry, loaded); }, reportError);
    if (reached != nullptr) {
        *reached = loaded;
    }
    return complete;
}

bool SaveSettings(const Settings& settings, TRegistry& registry, const ErrorReporter& reportError,
                  SettingsReach reached) {
    return Reported([&] { Save(settings, registry, reached); }, reportError);
}
