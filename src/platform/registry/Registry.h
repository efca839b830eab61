#pragma once

#include "platform/registry/KeyValues.h"
#include "platform/registry/RegValue.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/StoreOptions.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class StoreDatabase;

// The current user's registry hive, kept in one SQLite file. Keys are found by their path from
// the hive's root ("\Software\Quellvane\Netcarry"); key and value names compare without regard
// to letter case and keep the case they were written with. Values are typed bytes (REG_SZ,
// REG_EXPAND_SZ, REG_DWORD, REG_BINARY).
//
// Each operation is atomic by itself; RegistryTransaction makes a group of them one, and
// RegistrySnapshot a group of reads that sees one state of the file. Several
// copies of the program may use the file at once: a write waits for another copy's group to end,
// and what another copy committed is seen by the next operation.
//
// A store that cannot be opened (a folder that cannot be made, a file that cannot be written) or
// that is refused (see StoreStatus) has no keys and no values, and every write raises
// RegistryError naming the value and the cause.
class TRegistry final {
public:
    explicit TRegistry(const std::string& filePath, const StoreOptions& options = {});
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Another connection to the file `open` has open, for a thread of its own: it waits for the
    // other's groups as for another copy's, and the other's commits count in its OthersVersion.
    // The file is not checked again (the first open checked it); when it cannot be opened now,
    // or `open` is not open, the connection has no store and says why in OpenFailure.
    static std::unique_ptr<TRegistry> Beside(const TRegistry& open);

    // $XDG_CONFIG_HOME/netcarry/registry.sqlite3, ~/.config/... when the variable is not set.
    static std::string DefaultPath();

    const std::string& FilePath() const { return Path; }
    bool Available() const { return Db != nullptr; }
    StoreStatus Status() const { return State; }
    // Why the store could not be opened or was refused, naming the path; empty when it is open.
    const std::string& OpenFailure() const { return Failure; }
    // Set when the file was damaged: where it was moved and that a new store was made.
    const std::string& RecoveryNotice() const { return Notice; }

    // Makes the key the current one, creating it (and the keys above it) when asked. A path
    // without a leading "\" goes on from the current key. When the key cannot be opened there is
    // no current key afterwards: no value is found and every write fails.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return Current.has_value(); }
    // Why there is no current key (the key is missing, could not be made, was deleted).
    std::string KeyProblem() const { return NoKeyReason(); }
    // "\Software\Quellvane" with its stored case, "\" for the root, "" when no key is open.
    std::string CurrentPath() const;
    bool KeyExists(const std::string& key);
    // Deletes the key with its subkeys and all their values; false when it did not exist.
    bool DeleteKey(const std::string& key);
    // Names of the current key's subkeys, ordered without regard to case.
    std::vector<std::string> GetKeyNames();

    bool ValueExists(const std::string& name);
    std::optional<RegDataType> GetDataType(const std::string& name);
    std::optional<RegValue> ReadValue(const std::string& name);
    // REG_SZ or REG_EXPAND_SZ, verbatim up to the first zero byte.
    std::string ReadString(const std::string& name);
    // The same as bytes, for a file name as the file system gave it, which need not be UTF-8
    // ("lat\xe9.bin" from a latin-1 share): what WriteStringBytes wrote comes back byte for byte.
    QByteArray ReadStringBytes(const std::string& name);
    // REG_DWORD of four bytes, signed.
    int32_t ReadInteger(const std::string& name);
    // An integer; anything but 0 is true.
    bool ReadBool(const std::string& name);
    // Names of the current key's values, ordered without regard to case.
    std::vector<std::string> GetValueNames();
    // Calls visit(fold, value) once for each value of the current key, in no particular order,
    // with the name in the form names are compared in (FoldName): one pass for a reader of many
    // values (a long queue) instead of a search for each. A key not read before is read straight
    // from the file and not kept, so that a long queue is loaded without being copied twice; the
    // first search or change in it reads it again.
    using ValueVisit = std::function<void(const std::string& fold, RegValue value)>;
    void VisitValues(const ValueVisit& visit);

    void WriteValue(const std::string& name, RegValue value);
    void WriteString(const std::string& name, const std::string& text);
    // A REG_SZ of exactly these bytes and its terminating zero; bytes holding a zero byte would
    // not come back whole and are refused with RegistryError.
    void WriteStringBytes(const std::string& name, const QByteArray& bytes);
    void WriteExpandString(const std::string& name, const std::string& text);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBool(const std::string& name, bool value);
    void WriteBinary(const std::string& name, const std::string& bytes);
    // False when there was no such value.
    bool DeleteValue(const std::string& name);

    // How many value rows this connection has made, changed or removed in the file so far: what
    // a change costs the store, for the tests and benchmarks that count it.
    std::int64_t RowsWritten() const { return WrittenRows; }
    // A number that changes whenever another connection (another copy of the program) has
    // committed to the file since it was last asked; none when the file cannot be asked.
    std::optional<std::int64_t> OthersVersion();

private:
    friend class RegistryTransaction;
    friend class RegistrySnapshot;
    struct Opened;
    TRegistry(const std::string& filePath, const StoreOptions& options, const Opened& opened);
    void BeginGroup(bool readOnly);
    void EndGroup(bool unwinding);
    void RequireWritable(const std::string& context) const;

    struct OpenKeyInfo {
        std::int64_t Id = 0;
        std::string Path;
        std::string Fold;
    };

    const std::string* Blocker() const;
    std::string NoKeyReason() const;
    void Prepare();
    void Refresh();
    void Break(const std::string& reason);
    void FlushImages(std::string& subject);
    KeyValues& Values();
    const KeyValues::Named* FindValue(const std::string& name);
    const KeyValues::Named& RequireValue(const std::string& name);
    std::vector<std::string> Resolve(const std::vector<std::string>& segments) const;
    std::optional<OpenKeyInfo> FindKey(const std::vector<std::string>& segments);
    OpenKeyInfo CreateKey(const std::vector<std::string>& segments);

    std::string Path;
    StoreOptions Options;
    StoreStatus State = StoreStatus::Unavailable;
    std::string Failure;
    std::string Notice;
    std::unique_ptr<StoreDatabase> Db;
    std::optional<OpenKeyInfo> Current;
    std::string CurrentProblem;
    std::unordered_map<std::int64_t, KeyValues> Images;
    std::int64_t KnownVersion = -1;
    int GroupDepth = 0;
    bool ReadOnlyGroup = false;
    bool SqlOpen = false;
    std::string GroupFailure;
    std::string LastChange;
    std::int64_t WrittenRows = 0;
};
