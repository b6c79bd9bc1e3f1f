#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace zq {

/// Changes whenever the tables are forgotten.
inline std::atomic<uint32_t> TableGeneration = 0;

/// Makes every table read its file again at its next use, which invalidates all records handed out so far.
/// For tests and tools: the running game reads each table once.
inline void ForgetTables() {
    ++TableGeneration;
}

/// A process-wide table that is read on first use and then kept, even when the read gave nothing. Main thread only.
///
///     LazyTable Recipes(ReadRecipes);
///     ... Recipes->size() ...
template <class Table>
class LazyTable {
public:
    constexpr explicit LazyTable(Table (*read)()) : _read(read) {}

    const Table& Get() {
        if (!_table || _generation != TableGeneration) {
            _generation = TableGeneration;
            _table = _read();
        }
        return *_table;
    }

    const Table& operator*() { return Get(); }
    const Table* operator->() { return &Get(); }

    void Forget() { _table.reset(); }

private:
    Table (*_read)();
    std::optional<Table> _table;
    uint32_t _generation = 0;
};

}  // namespace zq
