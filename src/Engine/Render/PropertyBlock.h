#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Render/Resource.h"

namespace zq {

/// The name of a shader property or keyword, as a number. Making one costs a hash look-up, so code that runs every
/// frame keeps its own in a constant.
class PropertyId {
public:
    PropertyId(std::string_view name);
    PropertyId(const char* name) : PropertyId(std::string_view(name)) {}
    PropertyId(const std::string& name) : PropertyId(std::string_view(name)) {}

    const std::string& Name() const;
    auto operator<=>(const PropertyId&) const = default;

private:
    uint32_t _index;
};

enum class PropertyKind : uint8_t { Float, Vector, Color, Texture, Array };

struct Property {
    PropertyId Id;
    PropertyKind Kind = PropertyKind::Float;
    /// As it was set. A float is in x.
    Vec4 Value{0};
    /// As shaders get it: a colour is linear here.
    Vec4 ShaderValue{0};
    TexturePtr Map{};
    /// An array of vectors, or the columns of a matrix.
    std::vector<Vec4> Elements{};
};

/// The keywords that are switched on.
class KeywordSet {
public:
    void Set(PropertyId keyword, bool on = true);
    bool Has(PropertyId keyword) const;
    std::span<const PropertyId> All() const { return _keywords; }
    /// Sorted.
    std::vector<std::string> Names() const;

private:
    std::vector<PropertyId> _keywords;
};

/// Values for a shader's uniforms, by name. A draw takes each from the first of these that has it: the renderer's
/// block for the slot, the renderer's block, the material, the globals. Getters answer zero for a missing name.
class PropertyBlock {
public:
    void SetFloat(PropertyId id, float value);
    void SetVector(PropertyId id, Vec4 value);
    /// Shaders get the colour in linear light.
    void SetColor(PropertyId id, Color value);
    /// With no texture, shaders sample the property's default.
    void SetTexture(PropertyId id, TexturePtr texture);
    void SetVectorArray(PropertyId id, std::span<const Vec4> values);
    void SetMatrix(PropertyId id, const Mat4& matrix);

    float GetFloat(PropertyId id) const { return GetVector(id).x; }
    Vec4 GetVector(PropertyId id) const;
    Color GetColor(PropertyId id) const { return Color::From(GetVector(id)); }
    TexturePtr GetTexture(PropertyId id) const;

    bool Has(PropertyId id) const { return Find(id) != nullptr; }
    const Property* Find(PropertyId id) const;
    /// In the order in which they were first set.
    std::span<const Property> All() const { return _properties; }
    bool IsEmpty() const { return _properties.empty(); }

    void Remove(PropertyId id);
    void Clear() {
        _properties.clear();
        Keywords = {};
    }

    /// The keywords of whoever holds the block, for the shaders that declare them: a material's choose its variant,
    /// and a renderer's own block adds its keywords to every material it draws, so that one object can take a
    /// variant of its own without a material of its own. Slot blocks and globals bring none.
    KeywordSet Keywords;

private:
    Property& Slot(PropertyId id, PropertyKind kind);

    std::vector<Property> _properties;
};

}  // namespace zq
