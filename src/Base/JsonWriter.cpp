/*
 * Turns a Json tree into text by recursion. Write picks the form by kind and passes objects and
 * lists to WriteAll, which calls back into Write for each entry, a member putting its key first.
 * All of them append to one string, and the depth they share sets the indentation.
 */
#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Base/Json.h"

namespace zq {
namespace {

class JsonWriter {
public:
    explicit JsonWriter(MiniJson::Layout layout) : _indented(layout == MiniJson::Layout::Indented) {}

    // Moves the text out, so a writer serves one document and is called as a temporary.
    std::string Document(const Json& root) && {
        Write(root);
        return std::move(_text);
    }

private:
    void Write(const Json& value) {
        if (value.IsObject()) {
            WriteAll('{', value.Members(), '}', _indented);
        } else if (value.IsArray()) {
            // A list of numbers is nearly always a point or a colour, which reads best on one line.
            WriteAll('[', value.Items(), ']', _indented && !std::ranges::all_of(value.Items(), &Json::IsNumber));
        } else if (value.IsString()) {
            WriteString(value.ToStr());
        } else if (value.IsBool()) {
            _text += value.ToBool() ? "true" : "false";
        } else {
            // Nulls end here too, and the finite test keeps infinities and NaN from reaching
            // ToStr, since JSON has no form for them.
            _text += value.IsNumber() && std::isfinite(value.ToNum()) ? value.ToStr() : "null";
        }
    }

    void Write(const JsonMember& member) {
        WriteString(member.Key);
        _text += _indented ? ": " : ":";
        Write(member.Value);
    }

    template <class T>
    void WriteAll(char open, std::span<const T> entries, char close, bool linePerEntry) {
        _text += open;
        ++_depth;
        for (const T& entry : entries) {
            // The address tells the first entry from the rest, so commas stand only between
            // entries.
            if (&entry != entries.data()) _text += ',';
            if (linePerEntry) BreakLine();
            Write(entry);
        }
        // Lowered before the closing break, so that the bracket lines up with the line that opened
        // it: entries at depth 1 get two spaces, their closing bracket none.
        --_depth;
        if (linePerEntry && !entries.empty()) BreakLine();
        _text += close;
    }

    void BreakLine() { _text.append("\n").append(2 * _depth, ' '); }

    void WriteString(std::string_view text) {
        _text += '"';
        for (const char character : text) {
            switch (character) {
                case '"': _text += "\\\""; break;
                case '\\': _text += "\\\\"; break;
                case '\n': _text += "\\n"; break;
                case '\r': _text += "\\r"; break;
                case '\t': _text += "\\t"; break;
                default:
                    if (const auto code = static_cast<uint8_t>(character); code < ' ') {
                        _text += Format("\\u{0:x4}", code);
                    } else {
                        _text += character;
                    }
            }
        }
        _text += '"';
    }

    bool _indented;
    size_t _depth = 0;
    std::string _text;
};

}  // namespace

std::string MiniJson::Write(const Json& value, Layout layout) {
    return JsonWriter(layout).Document(value);
}

}  // namespace zq
