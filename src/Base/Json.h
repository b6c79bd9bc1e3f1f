#pragma once

#include <array>
#include <concepts>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Numbers.h"

namespace zq {

struct JsonMember;

/// A JSON value. Objects keep their members in order and are searched linearly, so copy a large one into a map.
///
/// Reading never fails: what is absent reads as null, and null or a value of the wrong kind gives the default.
class Json {
public:
    using List = std::vector<Json>;
    using MemberList = std::vector<JsonMember>;

    Json();
    Json(const Json& other);
    Json(Json&& other) noexcept;
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;
    ~Json();

    Json(std::string text);
    Json(std::string_view text) : Json(std::string(text)) {}
    Json(const char* text) : Json(std::string(text)) {}
    Json(double number);
    Json(float number);  ///< keeps the float's shortest decimal form: 0.1f is written as 0.1
    Json(List items);
    Json(MemberList members);  ///< the keys must differ

    template <std::same_as<bool> T>
    Json(T value) : Json() {
        SetBool(value);
    }
    template <Scalar T>
        requires(!std::floating_point<T>)
    Json(T number) : Json(static_cast<double>(number)) {}

    /// `Json::Object({{"name", "Ada"}, {"at", Json::Array({1, 2})}})`
    static Json Object(std::initializer_list<JsonMember> members);
    static Json Object();
    static Json Array(std::initializer_list<Json> items = {});

    template <class Range>
    static Json ArrayOf(const Range& values) {
        return List(std::begin(values), std::end(values));
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
    bool IsBool() const { return std::holds_alternative<bool>(_value); }
    bool IsNumber() const { return std::holds_alternative<double>(_value); }
    bool IsString() const { return std::holds_alternative<std::string>(_value); }
    bool IsArray() const { return std::holds_alternative<List>(_value); }
    bool IsObject() const { return std::holds_alternative<MemberList>(_value); }

    /// Empty unless this is a list.
    std::span<const Json> Items() const;
    /// Empty unless this is an object.
    std::span<const JsonMember> Members() const;
    /// The number of items or members.
    size_t Size() const;

    const Json& operator[](std::string_view key) const;
    const Json& operator[](size_t index) const;

    /// Numbers as they are, booleans as 1 and 0, strings parsed.
    double ToNum(double fallback = 0) const;
    float ToFloat(float fallback = 0) const { return static_cast<float>(ToNum(fallback)); }
    bool ToBool(bool fallback = false) const { return ToNum(fallback ? 1 : 0) != 0; }
    /// Strings as they are, numbers in their shortest form, booleans as True and False.
    std::string ToStr(std::string_view fallback = {}) const;
    /// Truncates and saturates.
    template <std::integral T = int>
    T ToInt(std::type_identity_t<T> fallback = 0) const {
        const std::optional<double> number = AsNumber();
        return number ? Saturate<T>(*number) : fallback;
    }

    /// Whether the member is there and not null.
    bool Has(std::string_view key) const { return !(*this)[key].IsNull(); }
    /// The member if it is an object (Obj) or a list (Arr), else nullptr.
    const Json* Obj(std::string_view key) const;
    const Json* Arr(std::string_view key) const;
    std::string Str(std::string_view key, std::string_view fallback = {}) const { return (*this)[key].ToStr(fallback); }
    double Num(std::string_view key, double fallback = 0) const { return (*this)[key].ToNum(fallback); }
    float Float(std::string_view key, float fallback = 0) const { return (*this)[key].ToFloat(fallback); }
    bool Bool(std::string_view key, bool fallback = false) const { return (*this)[key].ToBool(fallback); }
    template <std::integral T = int>
    T Int(std::string_view key, std::type_identity_t<T> fallback = 0) const {
        return (*this)[key].ToInt<T>(fallback);
    }

    /// Maps a member onto a field, which keeps its value when the member is absent. Takes numbers, enums, bool,
    /// string, vectors and arrays of those, and any type T with a `void ReadJson(const Json&, T&)` beside it.
    template <class T>
    void Read(std::string_view key, T& field) const {
        (*this)[key].ReadInto(field);
    }
    template <class T>
    void ReadInto(T& field) const;

    /// Adds or replaces a member; anything but an object first becomes an empty one.
    Json& Set(std::string_view key, Json value);
    /// Appends an item; anything but a list first becomes an empty one.
    Json& Add(Json item);

    bool operator==(const Json& other) const;

private:
    void SetBool(bool value);
    std::optional<double> AsNumber() const;

    std::variant<std::monostate, bool, double, std::string, List, MemberList> _value;
};

struct JsonMember {
    std::string Key;
    Json Value;

    bool operator==(const JsonMember&) const = default;
};

template <class T>
void Json::ReadInto(T& field) const {
    if (IsNull()) return;
    if constexpr (requires { ReadJson(*this, field); }) {
        ReadJson(*this, field);
    } else if constexpr (std::is_same_v<T, bool>) {
        field = ToBool(field);
    } else if constexpr (std::is_enum_v<T>) {
        field = static_cast<T>(ToInt<std::underlying_type_t<T>>(ToUnderlying(field)));
    } else if constexpr (std::is_integral_v<T>) {
        field = ToInt<T>(field);
    } else if constexpr (std::is_floating_point_v<T>) {
        field = static_cast<T>(ToNum(field));
    } else if constexpr (std::is_same_v<T, std::string>) {
        field = ToStr(field);
    } else if (IsArray()) {
        if constexpr (requires { field.resize(0); }) field.assign(Size(), typename T::value_type{});
        for (size_t index = 0; index < std::size(field); ++index) {
            (*this)[index].ReadInto(field[index]);
        }
    }
}

/// Malformed JSON; the message begins with "json: " and counts positions in UTF-16 units.
class JsonError : public DataError {
public:
    using DataError::DataError;
};

/// The program's JSON reader and writer; safe on any thread.
namespace MiniJson {

inline constexpr int MaxDepth = 256;

/// Throws JsonError.
Json Parse(std::string_view text);

enum class Layout { Compact, Indented };

/// Numbers that are not finite are written as null.
std::string Write(const Json& value, Layout layout = Layout::Compact);

}  // namespace MiniJson

}  // namespace zq
