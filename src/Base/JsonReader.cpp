#include <algorithm>
#include <charconv>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/JsonStream.h"
#include "Base/Text.h"

namespace zq {
namespace {

/// Recursive descent. The items and members of all open containers wait on two stacks, so that each container is
/// allocated once and at its exact size.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : _text(text) {}

    Json Document() {
        Json root = Value(0);
        Finish();
        return root;
    }

    /// The value that begins at the next character other than white space, which lies `depth` containers deep.
    Json Value(int depth) {
        Ws();
        if (AtEnd()) Fail("json: unexpected end");
        const char first = Peek();
        if (first == '"') return Str();
        if (first == '[' || first == '{') {
            CheckDepth(depth);
            ++_position;
            return first == '[' ? Items(depth + 1) : Members(depth + 1);
        }
        if (IsNumberCharacter(first)) return Number();
        if (Match("true")) return true;
        if (Match("false")) return false;
        if (Match("null")) return {};

        size_t next = _position;
        throw JsonError(Format("json: unexpected '{0}' at {1}", NextCodePoint(_text, next), Utf16Position()));
    }

    /// Takes the bracket that opens a container `depth` containers deep, if that is what comes next.
    bool Open(char bracket, int depth) {
        Ws();
        if (Peek() != bracket) return false;
        CheckDepth(depth);
        ++_position;
        return true;
    }

    /// Takes the next character other than white space if it is the one expected.
    bool Take(char expected) {
        Ws();
        if (Peek() != expected) return false;
        ++_position;
        return true;
    }

    /// A member's key and the colon after it.
    std::string Key() {
        Ws();
        std::string key = Str();
        if (!Take(':')) Fail("json: ':' expected at {0}");
        return key;
    }

    /// After an item or a member: the comma before the next, else the closing bracket, which ends the container.
    bool NextAfter(char closing) {
        if (Take(',')) return true;
        if (Take(closing)) return false;
        Fail(closing == ']' ? "json: ',' or ']' expected at {0}" : "json: ',' or '}}' expected at {0}");
    }

    void Finish() {
        Ws();
        if (!AtEnd()) Fail("json: trailing data at {0}");
    }

private:
    static constexpr size_t MostMembersSearchedLinearly = 48;

    bool AtEnd() const { return _position >= _text.size(); }
    char Peek() const { return AtEnd() ? '\0' : _text[_position]; }
    size_t Utf16Position() const { return Utf16Length(_text.substr(0, _position)); }

    [[noreturn]] void Fail(std::string_view pattern) const { throw JsonError(Format(pattern, Utf16Position())); }

    void CheckDepth(int depth) const {
        if (depth >= MiniJson::MaxDepth) Fail("json: nested too deeply at {0}");
    }

    void Ws() {
        while (!AtEnd() && Peek() <= ' ') {  // a char is signed, so this takes in all that is not ASCII
            size_t next = _position;
            if (!IsWhiteSpace(NextCodePoint(_text, next))) return;
            _position = next;
        }
    }

    bool Match(std::string_view word) {
        if (!_text.substr(_position).starts_with(word)) return false;
        _position += word.size();
        return true;
    }

    Json Items(int depth) {
        if (Take(']')) return Json::List();
        const size_t first = _items.size();
        do {
            _items.push_back(Value(depth));
        } while (NextAfter(']'));
        return PopFrom(_items, first);
    }

    Json Members(int depth) {
        if (Take('}')) return Json::MemberList();
        const size_t first = _members.size();
        std::optional<TextMap<size_t>> places;
        do {
            std::string key = Key();
            Json value = Value(depth);
            if (const size_t place = PlaceOf(key, first, places); place < _members.size()) {
                _members[place].Value = std::move(value);
            } else {
                _members.emplace_back(std::move(key), std::move(value));
            }
        } while (NextAfter('}'));
        return PopFrom(_members, first);
    }

    /// Where the key stands among the members from `first` on, or the end of the stack. A large object gets an index.
    size_t PlaceOf(const std::string& key, size_t first, std::optional<TextMap<size_t>>& places) const {
        if (_members.size() - first < MostMembersSearchedLinearly) {
            return std::ranges::find(_members.begin() + first, _members.end(), key, &JsonMember::Key) -
                   _members.begin();
        }
        if (!places) {
            places.emplace();
            for (size_t place = first; place < _members.size(); ++place) {
                places->emplace(_members[place].Key, place);
            }
        }
        return places->try_emplace(key, _members.size()).first->second;
    }

    template <class T>
    static std::vector<T> PopFrom(std::vector<T>& stack, size_t first) {
        std::vector<T> popped(std::move_iterator(stack.begin() + first), std::move_iterator(stack.end()));
        stack.resize(first);
        return popped;
    }

    static bool IsNumberCharacter(char character) {
        return IsAsciiDigit(character) || character == '-' || character == '.' || character == '+' ||
               character == 'e' || character == 'E';
    }

    double Number() {
        const size_t start = _position;
        while (IsNumberCharacter(Peek())) {
            ++_position;
        }
        const std::string_view run = _text.substr(start, _position - start);

        // Most numbers in tables are whole and small, and those are much quicker to read as integers.
        int whole = 0;
        const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), whole);
        if (error == std::errc{} && end == run.data() + run.size()) return whole;

        if (const auto number = ParseDouble(run)) return *number;
        _position = start;
        Fail("json: bad number at {0}");
    }

    std::string Str() {
        if (Peek() != '"') Fail("json: string expected at {0}");
        ++_position;
        std::string text(PlainRun());
        while (_text[_position++] == '\\') {
            AppendEscape(text);
            text += PlainRun();
        }
        return text;
    }

    /// The characters up to the next quote or backslash, at which it stops.
    std::string_view PlainRun() {
        const std::string_view rest = _text.substr(_position);
        const auto end = std::ranges::find_if(rest, [](char next) { return next == '"' || next == '\\'; });
        if (end == rest.end()) Fail("json: unterminated string");
        _position += end - rest.begin();
        return {rest.begin(), end};
    }

    void AppendEscape(std::string& text) {
        if (AtEnd()) Fail("json: unterminated string");
        switch (const char escaped = _text[_position++]) {
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': text += ToUtf8(EscapedUnits()); break;
            default: text += escaped;
        }
    }

    /// A run of \u escapes, taken together so that surrogate pairs join.
    std::u16string EscapedUnits() {
        std::u16string units;
        do {
            const std::string_view digits = _text.substr(_position, 4);
            const auto unit = ParseInt<uint16_t>(digits, 16);
            if (digits.size() < 4 || !unit) Fail("json: bad \\u");
            units += static_cast<char16_t>(*unit);
            _position += 4;
        } while (Match("\\u"));
        return units;
    }

    std::string_view _text;
    size_t _position = 0;
    Json::List _items;
    Json::MemberList _members;
};

}  // namespace

Json MiniJson::Parse(std::string_view text) {
    return JsonReader(text).Document();
}

class JsonStream::Reader : public JsonReader {
public:
    using JsonReader::JsonReader;
};

JsonStream::JsonStream(std::string_view text) : _reader(std::make_unique<Reader>(text)) {}

JsonStream::~JsonStream() = default;

Json JsonStream::Value() {
    TakeDue();
    return _reader->Value(static_cast<int>(_open.size()));
}

bool JsonStream::EnterObject() {
    return Enter('{', true);
}

bool JsonStream::EnterList() {
    return Enter('[', false);
}

std::optional<std::string> JsonStream::NextMember() {
    if (!Advance(true)) return std::nullopt;
    return _reader->Key();
}

bool JsonStream::NextItem() {
    return Advance(false);
}

void JsonStream::End() {
    while (!_open.empty()) {
        while (_open.back().Object ? NextMember().has_value() : NextItem()) {
        }
    }
    if (_due) Value();
    _reader->Finish();
}

void JsonStream::TakeDue() {
    if (!_due) throw std::logic_error("json stream: no value comes next");
    _due = false;
}

bool JsonStream::Enter(char opening, bool object) {
    if (!_due) throw std::logic_error("json stream: no value comes next");
    if (!_reader->Open(opening, static_cast<int>(_open.size()))) return false;
    _due = false;
    _open.push_back({.Object = object});
    return true;
}

bool JsonStream::Advance(bool object) {
    if (_open.empty() || _open.back().Object != object) {
        throw std::logic_error(object ? "json stream: no object is open" : "json stream: no list is open");
    }
    if (_due) Value();
    Frame& frame = _open.back();
    const char closing = object ? '}' : ']';
    const bool more = std::exchange(frame.First, false) ? !_reader->Take(closing) : _reader->NextAfter(closing);
    if (!more) _open.pop_back();
    _due = more;
    return more;
}

}  // namespace zq
