#pragma once

#include "platform/registry/RegValue.h"
#include "platform/registry/SqliteStatement.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct StoredKey {
    std::int64_t Id = 0;
    std::string Path; // as first written, "" for the root
};

struct StoredValue {
    std::string Fold;
    std::string Name;
    RegValue Value;
};

// The store's tables behind prepared statements that live as long as the connection.
class StoreDatabase final {
public:
    // Takes over an open connection.
    explicit StoreDatabase(sqlite3* db);
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    static constexpr std::int64_t RootId = 1;

    // A write transaction: takes the write lock at once, waiting for another writer.
    void Begin();
    // A read transaction: from now on every read sees the file as it is now, and no writer is
    // waited for or held up.
    void BeginRead();
    void Commit();
    void Rollback() noexcept;
    // Changes whenever another connection has committed.
    std::int64_t DataVersion();

    std::optional<StoredKey> FindKey(const std::string& fold);
    std::int64_t InsertKey(std::int64_t parent, const std::string& path, const std::string& fold);
    // Paths of the key's direct subkeys, ordered by folded name.
    std::vector<std::string> SubkeyPaths(std::int64_t id);
    // The key of that folded path with all its subkeys and their values.
    void DeleteTree(const std::string& fold);

    std::vector<StoredValue> LoadValues(std::int64_t key);
    // The same one row at a time, kept nowhere.
    void VisitValues(std::int64_t key,
                     const std::function<void(const std::string& fold, RegValue value)>& visit);
    void PutValue(std::int64_t key, const std::string& fold, const std::string& name,
                  const RegValue& value);
    // A stored value of the same name and type given new data. Cheaper than PutValue: the table's
    // check of the type is not run again for a row whose type stays.
    void UpdateData(std::int64_t key, const std::string& fold, const std::string& data);
    void RemoveValue(std::int64_t key, const std::string& fold);

private:
    RegDataType RowType(); // of the row LoadValuesStatement stands on

    sqlite3* Db;
    SqliteStatement BeginStatement;
    SqliteStatement CommitStatement;
    SqliteStatement BeginReadStatement;
    SqliteStatement SnapshotStatement;
    SqliteStatement VersionStatement;
    SqliteStatement FindKeyStatement;
    SqliteStatement InsertKeyStatement;
    SqliteStatement SubkeysStatement;
    SqliteStatement DeleteTreeValuesStatement;
    SqliteStatement DeleteTreeKeysStatement;
    SqliteStatement LoadValuesStatement;
    SqliteStatement PutValueStatement;
    SqliteStatement UpdateDataStatement;
    SqliteStatement RemoveValueStatement;
};
