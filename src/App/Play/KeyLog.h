#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace zq {

/// The short names of the player's recent key, touch and menu actions, newest last, for the QA checks. Every
/// input path notes its actions here. The controller owns one.
class KeyLog {
public:
    static constexpr size_t MaxEntries = 200;

    void KeyNote(std::string_view text) {
        _entries.emplace_back(text);
        if (_entries.size() > MaxEntries) _entries.pop_front();
    }
    /// Empty before the first action.
    std::string LastKeyAction() const { return _entries.empty() ? std::string() : _entries.back(); }
    const std::deque<std::string>& Entries() const { return _entries; }
    void Clear() { _entries.clear(); }

private:
    std::deque<std::string> _entries;
};

}  // namespace zq
