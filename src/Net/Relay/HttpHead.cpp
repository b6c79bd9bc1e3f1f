/*
 * Splits the text of an HTTP/1 answer into its status and its headers.
 */
#include "Net/Relay/HttpHead.h"

#include <span>

namespace zq {

std::optional<HttpHead> HttpHead::Parse(std::string_view text) {
    const std::vector<std::string_view> lines = Split(text, "\n");
    if (lines.empty()) return std::nullopt;
    // `Trim` drops the carriage return that splitting at the line feed leaves. "HTTP/1.1 407
    // Denied" gives 407; the reason is ignored.
    const std::vector<std::string_view> words = Split(Trim(lines.front()), " ");
    if (words.size() < 2 || !words[0].starts_with("HTTP/1.")) return std::nullopt;
    const std::optional<int> status = ParseInt(words[1]);
    if (!status) return std::nullopt;

    HttpHead head{.Status = *status};
    for (const std::string_view line : std::span(lines).subspan(1)) {
        const size_t colon = line.find(':');
        // Skips the blank end line and lines without a name.
        if (colon == 0 || colon == std::string_view::npos) continue;
        head.Headers[std::string(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }
    return head;
}

std::string_view HttpHead::Header(std::string_view name) const {
    // The view points into the map, so it must not outlive this head.
    const auto found = Headers.find(name);
    return found == Headers.end() ? std::string_view() : found->second;
}

}  // namespace zq
