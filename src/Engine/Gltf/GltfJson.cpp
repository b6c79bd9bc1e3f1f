/*
 * Turns loosely typed description values into checked numbers, indices and lists. The readers are
 * layered: an index is a count with an upper limit, and an entry is an index into a list. Absent
 * members give a fallback, while members that are present but wrong throw with their name in the
 * message.
 */
#include "Engine/Gltf/GltfJson.h"

#include <cmath>
#include <limits>

namespace zq::gltf {
namespace {

float FiniteNumber(const Json& value, std::string_view what) {
    // The range is tested before narrowing to float, where 1e39 would become infinite. NaN fails
    // the comparison too.
    const bool fits = value.IsNumber() && std::abs(value.ToNum()) <= std::numeric_limits<float>::max();
    if (!fits) Refuse("{0} is not a number", what);
    return value.ToFloat();
}

}  // namespace

size_t Count(const Json& value, std::string_view what) {
    // Comparing the converted value with the number catches signs, fractions and overflow at once:
    // no uint32_t equals -1, 2.5 or 4294967296.
    const auto count = value.ToInt<uint32_t>();
    if (!value.IsNumber() || value.ToNum() != count) Refuse("{0} is not a whole number", what);
    return count;
}

size_t CountOr(const Json& object, std::string_view key, size_t fallback) {
    return object.Has(key) ? Count(object[key], key) : fallback;
}

size_t Index(const Json& value, size_t size, std::string_view what) {
    const size_t index = Count(value, what);
    if (index >= size) Refuse("{0} {1} does not exist", what, index);
    return index;
}

std::optional<size_t> OptionalIndex(const Json& object, std::string_view key, size_t size) {
    if (!object.Has(key)) return std::nullopt;
    return Index(object[key], size, key);
}

std::span<const Json> List(const Json& object, std::string_view key) {
    const Json& list = object[key];
    // An explicit null passes as an empty list, just like an absent member.
    if (!list.IsNull() && !list.IsArray()) Refuse("{0} is not a list", key);
    return list.Items();
}

const Json& Entry(const Json& root, std::string_view list, const Json& index) {
    const std::span<const Json> entries = List(root, list);
    return entries[Index(index, entries.size(), Format("{0} entry", list))];
}

void ReadNumbers(const Json& object, std::string_view key, std::span<float> values) {
    if (!object.Has(key)) return;
    const std::span<const Json> numbers = List(object, key);
    // The length must match exactly, so three numbers for a colour of four are refused and not
    // filled up.
    if (numbers.size() != values.size()) Refuse("{0} needs {1} numbers", key, values.size());
    for (size_t index = 0; index < values.size(); ++index) {
        values[index] = FiniteNumber(numbers[index], key);
    }
}

float NumberOr(const Json& object, std::string_view key, float fallback) {
    return object.Has(key) ? FiniteNumber(object[key], key) : fallback;
}

}  // namespace zq::gltf
