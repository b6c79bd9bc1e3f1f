#pragma once

#include <functional>
#include <span>
#include <vector>

#include "server/State/SqlDatabase.h"

namespace zq {

/// One step of the schema. Steps run once each, in the order of their versions, each in its own transaction; a
/// feature that keeps something new adds a step with its tables at the end of the list, and never edits an old one.
struct SchemaStep {
    int Version;
    SqlText Sql;
};

class StateDatabase;

/// What keeps state in memory and writes it when a request ends, such as the account store.
class StateWriter {
public:
    virtual ~StateWriter() = default;
    /// Writes what changed since the last commit, through `state.Write()`, which opens the transaction.
    virtual void Write(StateDatabase& state) = 0;
    /// The transaction holds what `Write` wrote.
    virtual void Committed() = 0;
};

/// The server's database in its state folder: the schema brought up to date at opening, and one transaction per
/// request, which every change of that request joins and which is committed before any answer leaves. The server
/// thread owns it.
class StateDatabase {
public:
    static constexpr std::string_view FileName = "state.db";

    /// Opens or makes the database and runs the steps that it lacks. Throws `SqlError`, also for a database that a
    /// newer server has written.
    explicit StateDatabase(const Path& folder, std::span<const SchemaStep> steps = Schema());
    ~StateDatabase();

    /// The server's steps, oldest first.
    static std::span<const SchemaStep> Schema();

    /// The database within the request's transaction, which begins on first use.
    SqlDatabase& Write();
    /// The database for reading, inside or outside a transaction.
    SqlDatabase& Read() { return _db; }

    /// Lets every writer write, then commits. Throws `SqlError` after rolling back; the writers keep what they had.
    void Commit();

    void Add(StateWriter& writer) { _writers.push_back(&writer); }
    void Remove(StateWriter& writer) { std::erase(_writers, &writer); }

    /// The latest step that the database has taken.
    int Version();
    const Path& File() const { return _db.File(); }
    /// Committed transactions, for the tests that count them.
    int64_t Commits = 0;
    /// Calls of `Write`, by which a writer learns whether it wrote anything.
    int64_t Writes = 0;

private:
    void Migrate(std::span<const SchemaStep> steps);

    SqlDatabase _db;
    std::unique_ptr<SqlTransaction> _open;
    std::vector<StateWriter*> _writers;
};

}  // namespace zq
