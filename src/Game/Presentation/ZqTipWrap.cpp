/*
 * Breaks tooltip text greedily, word by word, in two independent ways. One counts UTF-16 units
 * against a fixed limit; the other asks a caller-supplied measuring function, first over the text
 * outside the marks and then over each marked section, and drops the marks from its result.
 */
#include "Game/Presentation/ZqTipWrap.h"

#include <algorithm>

#include "Base/Text.h"

namespace zq::ZqTipText {

std::string Wrap(std::string_view s, int width) {
    std::string out;
    int line = 0;
    bool first = true;
    for (const std::string_view word : Split(s, " ")) {
        const int length = static_cast<int>(Utf16Length(word));
        if (!first) {
            // The 1 is the joining space. With width 5, "ab cd ef" fills the first line exactly (2
            // + 1 + 2) and "ef" starts the next; a word longer than the width stays whole on its
            // own line.
            if (line + 1 + length <= width) {
                out += ' ';
                line += 1;
            } else {
                out += '\n';
                line = 0;
            }
        }
        out += word;
        line += length;
        first = false;
    }
    return out;
}

std::string ResolveWrap(std::string_view text, const Width& width, float minWidth) {
    if (text.empty() || text.find(WrapOpen) == std::string_view::npos) return std::string(text);
    std::string plain;
    bool inside = false;
    for (const char c : text) {
        if (c == WrapOpen) {
            inside = true;
        } else if (c == WrapClose) {
            inside = false;
        } else if (!inside) {
            plain += c;
        }
    }
    // Only unmarked text sets the limit, so a long section cannot widen the tooltip it must fit
    // into.
    float w = minWidth;
    for (const std::string_view line : Split(plain, "\n"))
        if (!line.empty()) w = std::max(w, width(line));
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == WrapClose) {
            ++i;
            continue;
        }
        if (text[i] != WrapOpen) {
            out += text[i++];
            continue;
        }
        const size_t end = text.find(WrapClose, i + 1);
        const std::string_view section =
            text.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
        // Without a closing mark the section runs to the end of the text.
        i = end == std::string_view::npos ? text.size() : end + 1;
        std::string current;
        bool firstLine = true;
        for (const std::string_view word : Split(section, " ")) {
            if (word.empty()) continue;
            // A line's first word is taken unmeasured, so a single word wider than the limit
            // overflows instead of being split.
            if (current.empty()) {
                current = word;
            } else if (width(current + " " + std::string(word)) <= w) {
                current += " ";
                current += word;
            } else {
                out += (firstLine ? "" : "\n") + current;
                firstLine = false;
                current = word;
            }
        }
        if (!current.empty()) out += (firstLine ? "" : "\n") + current;
    }
    return out;
}

}  // namespace zq::ZqTipText
