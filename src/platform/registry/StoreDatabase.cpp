/*
 * Runs the store's SQL through statements prepared once, in the constructor, and reused by every
 * call. Each method starts its statement, binds the parameters and either steps to the end, which
 * resets it, or calls Finish after the row it wanted, so that no read stays open. Callers frame
 * the work with Begin or BeginRead and then Commit or Rollback. Errors come out as SqliteFailure.
 */
#include "platform/registry/StoreDatabase.h"

#include <sqlite3.h>

namespace {

// A subtree is the key itself and every key whose folded path starts with the key's folded path
// and "\": those sort between "path\" and "path]" (the next character after "\").
constexpr const char* TreeCondition = "fold = ?1 OR (fold >= ?2 AND fold < ?3)";

// The condition contains an OR, so it has to be the whole WHERE clause or stand in parentheses.
// For the key "a\b" it matches "a\b" and "a\b\c" but not "a\bc", which sorts after "a\b]".
std::string TreeSql(const char* head) {
    return std::string(head) + TreeCondition;
}

} // namespace

// Preparing a statement needs its tables, so keys and vals must exist before this runs; otherwise
// the constructor throws SqliteFailure.
StoreDatabase::StoreDatabase(sqlite3* db)
    : Db(db), BeginStatement(db, "BEGIN IMMEDIATE"), CommitStatement(db, "COMMIT"),
      BeginReadStatement(db, "BEGIN DEFERRED"),
      SnapshotStatement(db, "SELECT id FROM keys WHERE id = 1"),
      VersionStatement(db, "PRAGMA data_version"),
      FindKeyStatement(db, "SELECT id, path FROM keys WHERE fold = ?1"),
      InsertKeyStatement(db, "INSERT INTO keys(parent, path, fold) VALUES(?1, ?2, ?3)"),
      SubkeysStatement(db, "SELECT path FROM keys WHERE parent = ?1 ORDER BY fold"),
      DeleteTreeValuesStatement(
          db,
          TreeSql("DELETE FROM vals WHERE key IN (SELECT id FROM keys WHERE ").append(")").c_str()),
      DeleteTreeKeysStatement(db, TreeSql("DELETE FROM keys WHERE ").c_str()),
      LoadValuesStatement(db, "SELECT fold, name, type, data FROM vals WHERE key = ?1"),
      PutValueStatement(db,
                        "INSERT INTO vals(key, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                        "ON CONFLICT(key, fold) DO UPDATE SET "
                        "name = excluded.name, type = excluded.type, data = excluded.data"),
      UpdateDataStatement(db, "UPDATE vals SET data = ?3 WHERE key = ?1 AND fold = ?2"),
      RemoveValueStatement(db, "DELETE FROM vals WHERE key = ?1 AND fold = ?2") {}

StoreDatabase::~StoreDatabase() {
    // The statements are finalized after this body; close_v2 waits for them.
    sqlite3_close_v2(Db);
}

// When another writer holds the lock, SQLite waits for the connection's busy timeout and then this
// throws SqliteFailure.
void StoreDatabase::Begin() {
    BeginStatement.Start().Run();
}

void StoreDatabase::BeginRead() {
    BeginReadStatement.Start().Run();
    // A deferred transaction takes its snapshot at its first read.
    SnapshotStatement.Start().Run();
}

void StoreDatabase::Commit() {
    CommitStatement.Start().Run();
}

void StoreDatabase::Rollback() noexcept {
    // Autocommit is off only inside a transaction. SQLite can roll back by itself after some
    // errors, such as a full disk, and a second ROLLBACK would then fail.
    if (sqlite3_get_autocommit(Db) == 0) {
        sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// The number is only good for comparing with an earlier one from this same connection; the
// connection's own commits do not change it.
std::int64_t StoreDatabase::DataVersion() {
    VersionStatement.Start();
    const std::int64_t version = VersionStatement.Step() ? VersionStatement.Int(0) : 0;
    // One Step leaves the statement standing on its row, which would keep the read open.
    VersionStatement.Finish();
    return version;
}

std::optional<StoredKey> StoreDatabase::FindKey(const std::string& fold) {
    FindKeyStatement.Start().BindText(1, fold);
    if (!FindKeyStatement.Step()) {
        return std::nullopt;
    }
    // The columns are copied out before Finish, because the reset ends their validity.
    StoredKey key{FindKeyStatement.Int(0), FindKeyStatement.Text(1)};
    FindKeyStatement.Finish();
    return key;
}

std::int64_t StoreDatabase::InsertKey(std::int64_t parent, const std::string& path,
                                      const std::string& fold) {
    InsertKeyStatement.Start().Bind(1, parent).BindText(2, path).BindText(3, fold).Run();
    // Has to be read directly after the insert, since another insert on this connection would
    // replace it.
    return sqlite3_last_insert_rowid(Db);
}

std::vector<std::string> StoreDatabase::SubkeyPaths(std::int64_t id) {
    std::vector<std::string> paths;
    SubkeysStatement.Start().Bind(1, id);
    while (SubkeysStatement.Step()) {
        paths.push_back(SubkeysStatement.Text(0));
    }
    return paths;
}

void StoreDatabase::DeleteTree(const std::string& fold) {
    // Values go first: their DELETE finds them through the rows in keys, and with those gone it
    // would match nothing.
    for (SqliteStatement* statement : {&DeleteTreeValuesStatement, &DeleteTreeKeysStatement}) {
        statement->Start().BindText(1, fold).BindText(2, fold + "\\").BindText(3, fold + "]").Run();
    }
}

std::vector<StoredValue> StoreDatabase::LoadValues(std::int64_t key) {
    std::vector<StoredValue> values;
    LoadValuesStatement.Start().Bind(1, key);
    while (LoadValuesStatement.Step()) {
        values.push_back(StoredValue{LoadValuesStatement.Text(0), LoadValuesStatement.Text(1),
                                     RegValue{RowType(), LoadValuesStatement.Blob(3)}});
    }
    return values;
}

// The visitor must not call LoadValues or VisitValues on this object: they share
// LoadValuesStatement, and starting it again would reset the walk in progress.
void StoreDatabase::VisitValues(
    std::int64_t key, const std::function<void(const std::string& fold, RegValue value)>& visit) {
    LoadValuesStatement.Start().Bind(1, key);
    while (LoadValuesStatement.Step()) {
        visit(LoadValuesStatement.Text(0), RegValue{RowType(), LoadValuesStatement.Blob(3)});
    }
}

RegDataType StoreDatabase::RowType() {
    const auto type = RegDataTypeFromCode(LoadValuesStatement.Int(2));
    if (!type) {
        // The throw leaves the caller's loop before its last Step, so the statement is reset here.
        // The code marks the failure as a damaged file.
        LoadValuesStatement.Finish();
        throw SqliteFailure(SQLITE_CORRUPT, "a value has an unknown type");
    }
    return *type;
}

void StoreDatabase::PutValue(std::int64_t key, const std::string& fold, const std::string& name,
                             const RegValue& value) {
    // An existing row with the same key and fold is overwritten in place, its name too, so the
    // latest spelling is the one kept.
    PutValueStatement.Start()
        .Bind(1, key)
        .BindText(2, fold)
        .BindText(3, name)
        .Bind(4, static_cast<std::int64_t>(value.Type))
        .BindBlob(5, value.Data)
        .Run();
}

void StoreDatabase::UpdateData(std::int64_t key, const std::string& fold, const std::string& data) {
    // If no row matches, nothing is changed and no error is raised, so the row has to be there
    // already.
    UpdateDataStatement.Start().Bind(1, key).BindText(2, fold).BindBlob(3, data).Run();
}

void StoreDatabase::RemoveValue(std::int64_t key, const std::string& fold) {
    RemoveValueStatement.Start().Bind(1, key).BindText(2, fold).Run();
}
