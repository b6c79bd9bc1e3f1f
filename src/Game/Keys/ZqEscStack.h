#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zq {

/// What the player has opened, picked up or selected, newest on top, so that Esc can undo it in reverse.
/// The play controller owns one.
class ZqEscStack {
public:
    enum class Kind : uint8_t { Window = 0, Held = 2, Target = 3 };

    struct Entry {
        Kind What;
        int32_t Id;

        bool operator==(const Entry&) const = default;
    };

    int Count() const { return static_cast<int>(_entries.size()); }
    /// Bottom first.
    const std::vector<Entry>& Entries() const { return _entries; }

    /// An entry that is already there moves to the top. Some windows are never stacked.
    void Push(Kind kind, int32_t id);
    void Remove(Kind kind, int32_t id);
    void Clear() { _entries.clear(); }

    /// Takes entries off the top until `close` answers that one was still there to close.
    bool Escape(const std::function<bool(Kind, int32_t)>& close);
    /// Empties the stack and closes its windows from the top down.
    void CloseAll(const std::function<void(int32_t)>& closeWindow);

private:
    std::vector<Entry> _entries;
};

}  // namespace zq
