/*
 * Stores shader properties and keywords under interned names. Every name gets one index in a table
 * shared by the whole process, so later lookups compare ids instead of strings. Setters go through
 * one slot function that finds or creates the entry, while getters search without adding anything.
 * Only the name table is locked, not the blocks or keyword sets.
 */
#include "Engine/Render/PropertyBlock.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace zq {
namespace {

struct NameTable {
    std::mutex Mutex;
    std::deque<std::string> Names;  // a deque keeps the views below valid
    std::unordered_map<std::string_view, uint32_t> Indices;
};

NameTable& Table() {
    static NameTable table;
    return table;
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
    NameTable& table = Table();
    const std::lock_guard lock(table.Mutex);
    auto found = table.Indices.find(name);
    if (found == table.Indices.end()) {
        // Taken before the name is added, so it is the position the name will have. The map's key
        // views the stored string, not the caller's, which may not live as long.
        const auto index = uint32_t(table.Names.size());
        found = table.Indices.emplace(table.Names.emplace_back(name), index).first;
    }
    _index = found->second;
}

// The reference outlives the lock because names are never removed or moved. The lock is still
// needed, as adding a name can change the deque's own bookkeeping during the lookup.
const std::string& PropertyId::Name() const {
    const std::lock_guard lock(Table().Mutex);
    return Table().Names[_index];
}

void PropertyBlock::SetFloat(PropertyId id, float value) {
    Property& property = Slot(id, PropertyKind::Float);
    property.Value = Vec4(value, 0, 0, 0);
    property.ShaderValue = property.Value;
}

void PropertyBlock::SetVector(PropertyId id, Vec4 value) {
    Property& property = Slot(id, PropertyKind::Vector);
    property.Value = value;
    property.ShaderValue = value;
}

// Keeps the colour as given for reading back, and its linear form for shaders.
void PropertyBlock::SetColor(PropertyId id, Color value) {
    Property& property = Slot(id, PropertyKind::Color);
    property.Value = value.ToVector();
    property.ShaderValue = value.ToLinear();
}

void PropertyBlock::SetTexture(PropertyId id, TexturePtr texture) {
    Slot(id, PropertyKind::Texture).Map = std::move(texture);
}

void PropertyBlock::SetVectorArray(PropertyId id, std::span<const Vec4> values) {
    Slot(id, PropertyKind::Array).Elements.assign(values.begin(), values.end());
}

void PropertyBlock::SetMatrix(PropertyId id, const Mat4& matrix) {
    Slot(id, PropertyKind::Array).Elements.assign({matrix[0], matrix[1], matrix[2], matrix[3]});
}

Vec4 PropertyBlock::GetVector(PropertyId id) const {
    const Property* property = Find(id);
    return property ? property->Value : Vec4(0);
}

TexturePtr PropertyBlock::GetTexture(PropertyId id) const {
    const Property* property = Find(id);
    return property ? property->Map : nullptr;
}

const Property* PropertyBlock::Find(PropertyId id) const {
    const auto found = std::ranges::find(_properties, id, &Property::Id);
    return found == _properties.end() ? nullptr : &*found;
}

void PropertyBlock::Remove(PropertyId id) {
    std::erase_if(_properties, [id](const Property& property) { return property.Id == id; });
}

// Setting a property as another kind starts it afresh, so nothing of the old kind lingers.
Property& PropertyBlock::Slot(PropertyId id, PropertyKind kind) {
    const auto found = std::ranges::find(_properties, id, &Property::Id);
    if (found == _properties.end()) return _properties.emplace_back(Property{id, kind});
    if (found->Kind != kind) *found = Property{id, kind};
    return *found;
}

// Erasing first keeps a keyword from being listed twice.
void KeywordSet::Set(PropertyId keyword, bool on) {
    std::erase(_keywords, keyword);
    if (on) _keywords.push_back(keyword);
}

bool KeywordSet::Has(PropertyId keyword) const {
    return std::ranges::find(_keywords, keyword) != _keywords.end();
}

std::vector<std::string> KeywordSet::Names() const {
    std::vector<std::string> names;
    for (const PropertyId keyword : _keywords) {
        names.push_back(keyword.Name());
    }
    // Sorted so that equal sets give equal lists, whatever order their keywords were switched on
    // in.
    std::ranges::sort(names);
    return names;
}

}  // namespace zq
