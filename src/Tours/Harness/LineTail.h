#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// The last lines of a log that writes its file as it goes: a long run's memory stays flat, so that a soak that
/// samples the process's memory measures the game and not its own log.
class LineTail {
public:
    static constexpr size_t DefaultKeep = 2000;

    explicit LineTail(size_t keep = DefaultKeep) : _keep(keep) {}

    void Add(std::string_view line) {
        _lines.emplace_back(line);
        if (_lines.size() > _keep) _lines.pop_front();
    }
    std::vector<std::string> Lines() const { return {_lines.begin(), _lines.end()}; }

private:
    size_t _keep;
    std::deque<std::string> _lines;
};

}  // namespace zq
