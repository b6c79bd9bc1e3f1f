#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "Base/Json.h"
#include "content/Toolkit/Mesh.h"

namespace zq::content {

template <glm::length_t Length>
Json ToJson(const glm::vec<Length, float>& vector) {
    Json list = Json::Array();
    for (glm::length_t i = 0; i < Length; ++i) {
        list.Add(vector[i]);
    }
    return list;
}

/// In the order x, y, z, w.
inline Json ToJson(quat rotation) {
    return Json::Array({rotation.x, rotation.y, rotation.z, rotation.w});
}

inline vec3 ToVec3(const Json& list) {
    vec3 vector{};
    for (glm::length_t i = 0; i < vec3::length(); ++i) {
        vector[i] = list[static_cast<std::size_t>(i)].ToFloat();
    }
    return vector;
}

inline vec2 ToVec2(const Json& list) {
    return ToVec3(list);
}

/// A member that a source file must have; a slip of the pen stops the build instead of reading as zero.
inline const Json& Required(const Json& object, std::string_view key) {
    if (!object.Has(key)) {
        throw DataError("missing \"" + std::string(key) + "\"");
    }
    return object[key];
}

/// Reads a colour written as "#RRGGBB".
inline Paint ToPaint(const Json& text) {
    const std::string digits = text.ToStr();
    if (digits.size() != 7 || digits[0] != '#') {
        throw DataError("not a colour: \"" + digits + "\"");
    }
    const Bytes channels = FromHex(digits.substr(1));
    return {static_cast<uint32_t>(channels.at(0) << 16 | channels.at(1) << 8 | channels.at(2))};
}

/// The row of a table whose `Name` a source file gives; throws for an unknown one.
const auto& RowNamed(const auto& table, std::string_view name) {
    const auto row = std::ranges::find_if(table, [&](const auto& candidate) { return candidate.Name == name; });
    if (row == std::ranges::end(table)) {
        throw DataError("unknown name \"" + std::string(name) + "\"");
    }
    return *row;
}

}  // namespace zq::content
