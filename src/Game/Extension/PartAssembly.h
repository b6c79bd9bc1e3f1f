#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zq {

/// A list that the server sends in numbered parts under a version stamp (a hash or a catalogue version): parts may
/// come in any order and again; the list is whole once every part has come, and a new stamp or part count starts it
/// anew.
template <class T>
class PartAssembly {
public:
    /// Answers false for a part number that is not below the count.
    bool Add(uint32_t stamp, int part, int parts, std::vector<T> entries) {
        if (part < 0 || part >= parts) return false;
        if (!_started || stamp != _stamp || parts != static_cast<int>(_parts.size())) {
            _started = true;
            _stamp = stamp;
            _parts.assign(parts, std::nullopt);
            _got = 0;
            _all.reset();
        }
        if (!_parts[part]) ++_got;
        _parts[part] = std::move(entries);
        if (_got == static_cast<int>(_parts.size())) {
            std::vector<T> all;
            for (const auto& piece : _parts)
                all.insert(all.end(), piece->begin(), piece->end());
            _all = std::move(all);
        }
        return true;
    }

    bool Complete() const { return _all.has_value(); }
    /// The whole list in part order; empty until complete.
    const std::vector<T>& All() const {
        static const std::vector<T> None;
        return _all ? *_all : None;
    }
    uint32_t Stamp() const { return _stamp; }
    int Parts() const { return static_cast<int>(_parts.size()); }
    int Got() const { return _got; }

private:
    bool _started = false;
    uint32_t _stamp = 0;
    std::vector<std::optional<std::vector<T>>> _parts;
    int _got = 0;
    std::optional<std::vector<T>> _all;
};

}  // namespace zq
