#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// A compiled Perl-style regular expression over UTF-8, whose classes know Unicode. Safe to share between threads.
/// A search that runs into the matcher's work limit throws DataError rather than pass for "no match".
class Pattern {
public:
    enum class Case { Sensitive, Ignore };

    /// Views into the searched text.
    struct Match {
        size_t Position = 0;                   ///< in bytes
        std::vector<std::string_view> Groups;  ///< 0 is the whole match; a group that took no part is empty

        std::string_view Text() const { return Groups.front(); }
        size_t End() const { return Position + Text().size(); }
        std::string_view operator[](size_t group) const { return Groups.at(group); }
    };

    /// Throws std::invalid_argument for a malformed expression.
    explicit Pattern(std::string_view expression, Case letterCase = Case::Sensitive);

    /// Matches exactly this text.
    static std::string Escape(std::string_view literal);

    bool IsMatch(std::string_view text) const { return Find(text).has_value(); }
    std::optional<Match> Find(std::string_view text, size_t from = 0) const;
    std::vector<Match> FindAll(std::string_view text) const;

    /// Replaces every match; "$1" to "$9" stand for groups, "$0" for the match and "$$" for a dollar sign.
    std::string Replace(std::string_view text, std::string_view replacement) const;
    std::string Replace(std::string_view text, const std::function<std::string(const Match&)>& replacement) const;

private:
    std::shared_ptr<void> _code;
};

}  // namespace zq
