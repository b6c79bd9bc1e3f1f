/*
 * Holds a JSON value as a variant and reads it leniently. Lookups by key or index give a reference
 * into the value itself or, on a miss, to one shared null, so they can be chained without checks.
 * Conversions try the kinds they can turn into a result and then use the fallback. Set and Add
 * change the value in place and may move its entries, so a reference taken earlier must not be
 * kept across them.
 */
#include "Base/Json.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

const Json& Null() {
    // Never freed: a worker thread may still be reading a table while the program exits.
    static const auto* null = new Json;
    return *null;
}

}  // namespace

// Defaulted here rather than in the class, since the variant holds a vector of JsonMember, which
// is complete only after Json.
Json::Json() = default;
Json::Json(const Json& other) = default;
Json::Json(Json&& other) noexcept = default;
Json& Json::operator=(const Json& other) = default;
Json& Json::operator=(Json&& other) noexcept = default;
Json::~Json() = default;

Json::Json(std::string text) : _value(std::move(text)) {}
Json::Json(double number) : _value(number) {}
// Goes by way of the shortest text: 0.1f widened directly would be about 0.10000000149, while
// "0.1" parsed as a double is written as 0.1 again.
Json::Json(float number) : _value(ParseDouble(ToText(number)).value_or(number)) {}
Json::Json(List items) : _value(std::move(items)) {}
Json::Json(MemberList members) : _value(std::move(members)) {}

Json Json::Object(std::initializer_list<JsonMember> members) {
    return MemberList(members);
}

Json Json::Object() {
    return MemberList();
}

Json Json::Array(std::initializer_list<Json> items) {
    return List(items);
}

std::span<const Json> Json::Items() const {
    const auto* items = std::get_if<List>(&_value);
    return items ? *items : std::span<const Json>();
}

std::span<const JsonMember> Json::Members() const {
    const auto* members = std::get_if<MemberList>(&_value);
    return members ? *members : std::span<const JsonMember>();
}

size_t Json::Size() const {
    return Items().size() + Members().size();
}

const Json& Json::operator[](std::string_view key) const {
    for (const JsonMember& member : Members()) {
        if (member.Key == key) return member.Value;
    }
    return Null();
}

const Json& Json::operator[](size_t index) const {
    return index < Items().size() ? Items()[index] : Null();
}

std::optional<double> Json::AsNumber() const {
    if (const auto* number = std::get_if<double>(&_value)) return *number;
    if (const auto* flag = std::get_if<bool>(&_value)) return *flag ? 1 : 0;
    // Text that does not parse gives no number, so ToNum falls back just as it does for null.
    if (const auto* text = std::get_if<std::string>(&_value)) return ParseDouble(*text);
    return std::nullopt;
}

double Json::ToNum(double fallback) const {
    return AsNumber().value_or(fallback);
}

std::string Json::ToStr(std::string_view fallback) const {
    if (const auto* text = std::get_if<std::string>(&_value)) return *text;
    if (const auto* number = std::get_if<double>(&_value)) return ToText(*number);
    if (const auto* flag = std::get_if<bool>(&_value)) return ToText(*flag);
    return std::string(fallback);
}

const Json* Json::Obj(std::string_view key) const {
    const Json& member = (*this)[key];
    return member.IsObject() ? &member : nullptr;
}

const Json* Json::Arr(std::string_view key) const {
    const Json& member = (*this)[key];
    return member.IsArray() ? &member : nullptr;
}

Json& Json::Set(std::string_view key, Json value) {
    // On any other kind, emplace destroys the old content; value is an object of its own by then,
    // so it may have been copied from inside this one.
    auto& members = IsObject() ? std::get<MemberList>(_value) : _value.emplace<MemberList>();
    if (const auto found = std::ranges::find(members, key, &JsonMember::Key); found != members.end()) {
        found->Value = std::move(value);
    } else {
        members.push_back({std::string(key), std::move(value)});
    }
    return *this;
}

Json& Json::Add(Json item) {
    auto& items = IsArray() ? std::get<List>(_value) : _value.emplace<List>();
    items.push_back(std::move(item));
    return *this;
}

void Json::SetBool(bool value) {
    _value = value;
}

bool Json::operator==(const Json& other) const {
    // The kinds must match, so true differs from 1, and member order counts: {a, b} differs from
    // {b, a}.
    return _value == other._value;
}

}  // namespace zq
