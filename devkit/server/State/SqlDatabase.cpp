/*
 * Wraps one SQLite connection, its cached statements and its transactions, and turns SQLite's
 * error codes into `SqlError`. `Prepare` hands out a cached statement, `Bind` resets it and sets
 * its parameters, and `Step` moves it through the rows. Because a statement is shared by all
 * callers with the same literal, a row's columns must be read before the next `Bind`, and a caller
 * that stops early should bind again to end the read.
 */
#include "server/State/SqlDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Base/Format.h"

namespace zq {
namespace {

/// SQLite gives its side files the access of the database file, so making that one owner-only keeps all of them so.
void MakeOwnerOnly(const Path& file) {
    // The mode applies only when the file is created; the `fchmod` below narrows one that already
    // exists.
    const int handle = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (handle < 0) throw SqlError(Format("cannot open {0}", file.string()));
    const bool narrowed = ::fchmod(handle, S_IRUSR | S_IWUSR) == 0;
    ::close(handle);
    if (!narrowed) throw SqlError(Format("cannot make {0} private", file.string()));
    for (const char* side : {"-wal", "-shm"}) {
        const Path path = file.string() + side;
        if (Files::IsFile(path)) ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    }
}

}  // namespace

SqlStatement::SqlStatement(sqlite3* db, SqlText sql) : _db(db), _sql(sql.Text) {
    Check(sqlite3_prepare_v3(db, _sql.data(), static_cast<int>(_sql.size()), SQLITE_PREPARE_PERSISTENT, &_statement,
                             nullptr));
}

SqlStatement::~SqlStatement() {
    sqlite3_finalize(_statement);
}

void SqlStatement::Reset() {
    // SQLite refuses new bindings on a statement in mid-run, so the reset comes first. Clearing
    // makes a parameter that is not bound again NULL instead of its old value.
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

bool SqlStatement::Step() {
    const int code = sqlite3_step(_statement);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) {
        sqlite3_reset(_statement);
        return false;
    }
    // Resets before throwing, so that the cached statement is not left in mid-run.
    sqlite3_reset(_statement);
    Check(code);
    return false;
}

int64_t SqlStatement::Int(int column) const {
    return sqlite3_column_int64(_statement, column);
}

double SqlStatement::Real(int column) const {
    return sqlite3_column_double(_statement, column);
}

std::string SqlStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(_statement, column);
    // The byte count keeps text with embedded zeros whole; NULL becomes an empty string.
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_statement, column))
                : std::string();
}

int SqlStatement::Columns() const {
    return sqlite3_column_count(_statement);
}

bool SqlStatement::IsNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

void SqlStatement::BindOne(int at, int64_t value) {
    Check(sqlite3_bind_int64(_statement, at, value));
}

void SqlStatement::BindOne(int at, double value) {
    Check(sqlite3_bind_double(_statement, at, value));
}

void SqlStatement::BindOne(int at, std::string_view value) {
    // `SQLITE_TRANSIENT` makes SQLite copy the text, so the caller's string may end before the
    // statement runs.
    Check(sqlite3_bind_text64(_statement, at, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqlStatement::Check(int code) const {
    if (code == SQLITE_OK) return;
    throw SqlError(Format("{0} ({1})", sqlite3_errmsg(_db), _sql));
}

SqlDatabase::SqlDatabase(const Path& file) : _file(file) {
    MakeOwnerOnly(file);
    const int code = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        // A failed open can still leave a handle, and the destructor does not run for a
        // constructor that throws.
        sqlite3_close(_db);
        throw SqlError(Format("cannot open {0}: {1}", file.string(), why));
    }
    sqlite3_extended_result_codes(_db, 1);
}

SqlDatabase::~SqlDatabase() {
    // The statements must be finalized first, as `sqlite3_close` refuses to close a connection
    // that still has some.
    _statements.clear();
    sqlite3_close(_db);
}

void SqlDatabase::Exec(SqlText sql) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql.Text.data(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : sqlite3_errmsg(_db);
        sqlite3_free(message);
        throw SqlError(Format("{0} ({1})", why, sql.Text));
    }
}

SqlStatement& SqlDatabase::Prepare(SqlText sql) {
    // The key is the literal's address, not its characters, so equal texts at two addresses get a
    // statement each.
    auto& statement = _statements[sql.Text.data()];
    if (!statement) statement = std::make_unique<SqlStatement>(_db, sql);
    return *statement;
}

int64_t SqlDatabase::Scalar(SqlText sql, int64_t fallback) {
    SqlStatement& statement = Prepare(sql).Bind();
    const int64_t value = statement.Step() ? statement.Int(0) : fallback;
    statement.Bind();
    return value;
}

SqlTransaction::SqlTransaction(SqlDatabase& db) : _db(db) {
    // Takes the write lock at once, so a conflict with another connection shows here and not at a
    // later write.
    _db.Exec("BEGIN IMMEDIATE");
}

SqlTransaction::~SqlTransaction() {
    if (!_open) return;
    try {
        _db.Exec("ROLLBACK");
    } catch (const SqlError&) {
        // A failed commit may have ended the transaction already.
    }
}

void SqlTransaction::Commit() {
    _db.Exec("COMMIT");
    // Reached only when COMMIT succeeded; otherwise the destructor still tries to roll back.
    _open = false;
}

}  // namespace zq
