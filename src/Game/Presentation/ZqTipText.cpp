#include "Game/Presentation/ZqTipText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zq::ZqTipText {
namespace {

std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::string ResolveWrap(std::string_view text, const Width& width, float minWidth) {
    if (text.find(WrapOpen) == std::string_view::npos) return std::string(text);
    // The width that plain lines already take.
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
    float w = minWidth;
    for (const std::string_view line : Split(plain, '\n')) {
        if (!line.empty()) w = std::max(w, width(line));
    }
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == WrapClose) {
            ++i;
            continue;
        }
        if (text[i] != WrapOpen) {
            out += text[i++];
            continue;
        }
        const size_t close = text.find(WrapClose, i + 1);
        const std::string_view section =
            text.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
        i = close == std::string_view::npos ? text.size() : close + 1;
        std::string line;
        bool first = true;
        for (const std::string_view word : Split(section, ' ')) {
            if (word.empty()) continue;
            if (line.empty()) {
                line = word;
                continue;
            }
            const std::string longer = line + " " + std::string(word);
            if (width(longer) <= w) {
                line = longer;
                continue;
            }
            if (!first) out += '\n';
            out += line;
            first = false;
            line = word;
        }
        if (!line.empty()) {
            if (!first) out += '\n';
            out += line;
        }
    }
    return out;
}

std::optional<Sockets> TakeSockets(std::string& text, float blankWidth) {
    const size_t open = text.find(SocketMark);
    if (open == std::string::npos) return std::nullopt;
    const size_t close = text.find(SocketMark, open + 1);
    if (close == std::string::npos) return std::nullopt;
    Sockets sockets;
    sockets.Run = text.substr(open + 1, close - open - 1);
    const size_t lineStart = text.rfind('\n', open);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    sockets.Prefix = text.substr(from, open - from);
    sockets.Line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open), '\n'));
    const float blank = std::max(1.0f, blankWidth);
    const auto blanks = static_cast<size_t>(std::ceil(static_cast<float>(sockets.Run.size()) * SocketStep / blank)) + 1;
    text.replace(open, close - open + 1, std::string(blanks, ' '));
    return sockets;
}

std::optional<int> TalicOf(char c) {
    if (c == '-') return -1;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'c') return c - 'a' + 10;
    return std::nullopt;
}

}  // namespace zq::ZqTipText
