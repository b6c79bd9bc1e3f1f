#include "server/State/StateDatabase.h"

#include "Base/Format.h"

namespace zq {

StateDatabase::StateDatabase(const Path& folder, std::span<const SchemaStep> steps)
    : _db((Files::CreateFolders(folder), folder / FileName)) {
    // WAL lets a commit append instead of rewriting pages, and with NORMAL a commit is safe from any end of the
    // process; only a power cut may take the last few back.
    _db.Exec("PRAGMA journal_mode = WAL");
    _db.Exec("PRAGMA synchronous = NORMAL");
    _db.Exec("PRAGMA foreign_keys = ON");
    Migrate(steps);
}

StateDatabase::~StateDatabase() = default;

int StateDatabase::Version() {
    return static_cast<int>(_db.Scalar("SELECT coalesce(max(version), 0) FROM schema_steps"));
}

void StateDatabase::Migrate(std::span<const SchemaStep> steps) {
    _db.Exec("CREATE TABLE IF NOT EXISTS schema_steps (version INTEGER PRIMARY KEY, taken TEXT NOT NULL)");
    const int current = Version();
    const int newest = steps.empty() ? 0 : steps.back().Version;
    if (current > newest) {
        throw SqlError(
            Format("{0} has schema version {1}, newer than this server's {2}", File().string(), current, newest));
    }
    // A list out of order is refused before any of it runs: a later step taken first would leave the earlier one
    // behind the database's version, never to run.
    for (size_t at = 1; at < steps.size(); ++at) {
        if (steps[at].Version <= steps[at - 1].Version) throw std::logic_error("schema steps out of order");
    }
    for (const SchemaStep& step : steps) {
        if (step.Version <= current) continue;
        SqlTransaction transaction(_db);
        _db.Exec(step.Sql);
        _db.Run("INSERT INTO schema_steps (version, taken) VALUES (?, datetime('now'))", step.Version);
        transaction.Commit();
    }
}

SqlDatabase& StateDatabase::Write() {
    ++Writes;
    if (!_open) _open = std::make_unique<SqlTransaction>(_db);
    return _db;
}

void StateDatabase::Commit() {
    try {
        for (StateWriter* writer : _writers)
            writer->Write(*this);
        if (_open) {
            _open->Commit();
            ++Commits;
        }
    } catch (...) {
        _open.reset();
        throw;
    }
    _open.reset();
    for (StateWriter* writer : _writers)
        writer->Committed();
}

}  // namespace zq
