#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Base/Bytes.h"
#include "Platform/Files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zq {

/// The text of a statement. It can only be made from a literal, so no value from outside ever becomes SQL: values
/// reach a statement through its parameters alone.
struct SqlText {
    consteval SqlText(const char* text) : Text(text) {}  // NOLINT(google-explicit-constructor)
    std::string_view Text;
};

/// A failure of the database, with its message and the statement that failed.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One prepared statement, owned by its database's cache. `Bind` starts it over with new parameters; `Step` runs it
/// to the next row.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, SqlText sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    /// Resets the statement and binds `values` to its parameters 1, 2 and on.
    template <class... Values>
    SqlStatement& Bind(const Values&... values) {
        Reset();
        int at = 0;
        (BindOne(++at, values), ...);
        return *this;
    }

    /// True while there is a row to read; false once the statement is done.
    bool Step();
    /// Runs a statement that returns no rows.
    void Run() {
        while (Step()) {
        }
    }

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;
    int Columns() const;

    template <class T>
    T Get(int column) const {
        return static_cast<T>(Int(column));
    }

private:
    void Reset();
    void BindOne(int at, int64_t value);
    void BindOne(int at, double value);
    void BindOne(int at, std::string_view value);
    void BindOne(int at, const std::string& value) { BindOne(at, std::string_view(value)); }
    void BindOne(int at, const char* value) { BindOne(at, std::string_view(value)); }
    template <class T>
        requires std::is_integral_v<T>
    void BindOne(int at, T value) {
        BindOne(at, static_cast<int64_t>(value));
    }
    void BindOne(int at, float value) { BindOne(at, static_cast<double>(value)); }
    void Check(int code) const;

    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    std::string_view _sql;
};

/// An open SQLite database: one connection, used by one thread, with its prepared statements kept by their text.
class SqlDatabase {
public:
    /// Opens or makes the file; a new file is readable by its owner only. Throws `SqlError`.
    explicit SqlDatabase(const Path& file);
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    /// Runs statements that take no parameters, such as a schema change or a pragma.
    void Exec(SqlText sql);
    /// The prepared statement of that text, made on first use.
    SqlStatement& Prepare(SqlText sql);
    /// Prepares, binds and runs a statement that returns no rows.
    template <class... Values>
    void Run(SqlText sql, const Values&... values) {
        Prepare(sql).Bind(values...).Run();
    }

    /// The first column of the first row, or `fallback` when there is none.
    int64_t Scalar(SqlText sql, int64_t fallback = 0);

    const Path& File() const { return _file; }

private:
    Path _file;
    sqlite3* _db = nullptr;
    std::unordered_map<const char*, std::unique_ptr<SqlStatement>> _statements;
};

/// A transaction that rolls back unless it is committed.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void Commit();

private:
    SqlDatabase& _db;
    bool _open = true;
};

}  // namespace zq
