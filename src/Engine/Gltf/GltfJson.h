#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "Base/Format.h"
#include "Base/Json.h"

/// Strict reading of a model's description: whatever has the wrong kind or is out of range throws DataError.
namespace zq::gltf {

template <class... Args>
[[noreturn]] void Refuse(std::string_view reason, const Args&... args) {
    throw DataError(Format(reason, args...));
}

/// A whole number from 0 up.
size_t Count(const Json& value, std::string_view what);
size_t CountOr(const Json& object, std::string_view key, size_t fallback);

/// An index into a list of `size` entries.
size_t Index(const Json& value, size_t size, std::string_view what);
std::optional<size_t> OptionalIndex(const Json& object, std::string_view key, size_t size);

/// A list; empty when the member is absent.
std::span<const Json> List(const Json& object, std::string_view key);

/// The entry of one of the file's top-level lists that `index` names.
const Json& Entry(const Json& root, std::string_view list, const Json& index);

/// Fills `values` from a list of exactly that many finite numbers; leaves them alone when the member is absent.
void ReadNumbers(const Json& object, std::string_view key, std::span<float> values);
float NumberOr(const Json& object, std::string_view key, float fallback);

}  // namespace zq::gltf
