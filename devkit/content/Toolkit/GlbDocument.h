#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Json.h"
#include "content/Toolkit/Maths.h"

namespace zq::content {

/// The container side of a binary glTF file: its lists of objects, its buffer and its accessors.
class GlbDocument {
public:
    enum class Component { UnsignedByte = 5121, UnsignedShort = 5123, UnsignedInt = 5125, Float = 5126 };

    /// Appends to one of the top-level lists and answers the new object's number.
    int Add(const std::string& list, Json object);

    int AddView(ByteView bytes);

    /// `type` is glTF's name for the shape of a value. Accessors with equal contents are stored once.
    template <typename Value>
    int AddAccessor(const std::vector<Value>& values, std::string_view type, Component component = Component::Float,
                    Json bounds = Json::Object()) {
        const ByteView bytes(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(Value));
        return AddAccessor(bytes, values.size(), type, component, std::move(bounds));
    }

    Bytes Finish();

private:
    int AddAccessor(ByteView bytes, std::size_t count, std::string_view type, Component component, Json accessor);

    std::map<std::string, Json> _lists;
    std::map<std::string, int> _accessorOfContents;
    ByteWriter _buffer;
};

}  // namespace zq::content
