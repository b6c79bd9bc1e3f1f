/*
 * Makes and copies materials, and keeps their render state as plain float properties beside the
 * shader's other values. The setters write enum numbers into the block and `State` reads them
 * back, so values from content files and from code take the same path. The queue lies outside the
 * block, so `MakeTransparent` and `MakeCutout` set it along with the keyword.
 */
#include "Engine/Render/Material.h"

namespace zq {
namespace {

struct StateIds {
    PropertyId Source = "_SrcBlend";
    PropertyId Destination = "_DstBlend";
    PropertyId Cull = "_Cull";
    PropertyId Depth = "_ZTest";
    PropertyId DepthWrite = "_ZWrite";
};

// Made at the first call, so it does not depend on the order in which static objects of different
// files are set up.
const StateIds& Ids() {
    static const StateIds ids;
    return ids;
}

/// The numbers come from content files, so one out of range leaves the state as it was.
template <class Enum>
void ReadState(float number, Enum last, Enum& state) {
    // Tested before the cast, since converting a float that an int cannot hold is undefined. NaN
    // fails both tests. Fractions are cut: 4.9 as a depth test reads as 4, LessEqual.
    if (number >= 0 && number <= float(last)) state = Enum(int(number));
}

}  // namespace

// Copies the defaults but keeps only the shader's address, so the shader has to outlive its
// materials.
Material::Material(const Shader& shader, std::string name)
    : Resource(std::move(name)), PropertyBlock(shader.Defaults()), Queue(shader.Queue()), _shader(&shader) {}

Material::~Material() {
    Unlist();
}

MaterialPtr Material::Create(const Shader& shader, std::string name) {
    return MaterialPtr(new Material(shader, name.empty() ? shader.Name() : std::move(name)));
}

MaterialPtr Material::Create(std::string_view shaderName, std::string name) {
    return Create(Shader::Get(shaderName), std::move(name));
}

MaterialPtr Material::Clone() const {
    MaterialPtr copy = Create(*_shader, Name);
    // The block brings the keywords with it.
    static_cast<PropertyBlock&>(*copy) = *this;
    // These fields are not part of the block; a new one has to be copied here by hand as well.
    copy->Queue = Queue;
    copy->CastsShadows = CastsShadows;
    copy->VertexReach = VertexReach;
    return copy;
}

TexturePtr Material::MainTexture() const {
    // The defaults tell which texture property was declared first; the texture itself comes from
    // this material's own values.
    const auto declared = _shader->Defaults().All();
    const auto first = std::ranges::find(declared, PropertyKind::Texture, &Property::Kind);
    return first == declared.end() ? nullptr : GetTexture(first->Id);
}

RenderState Material::State() const {
    const StateIds& ids = Ids();
    // What the block lacks, or holds out of range, stays at the defaults of `RenderState`.
    RenderState state;
    for (const Property& property : All()) {
        const float number = property.Value.x;
        if (property.Id == ids.Source) ReadState(number, BlendFactor::OneMinusSrcAlpha, state.Source);
        if (property.Id == ids.Destination) ReadState(number, BlendFactor::OneMinusSrcAlpha, state.Destination);
        if (property.Id == ids.Cull) ReadState(number, CullMode::Back, state.Cull);
        if (property.Id == ids.Depth) ReadState(number, DepthTest::Always, state.Depth);
        if (property.Id == ids.DepthWrite) state.DepthWrite = number != 0;
    }
    return state;
}

void Material::SetBlend(BlendFactor source, BlendFactor destination) {
    SetFloat(Ids().Source, float(source));
    SetFloat(Ids().Destination, float(destination));
}

void Material::SetCull(CullMode mode) {
    SetFloat(Ids().Cull, float(mode));
}

void Material::SetDepth(DepthTest test, bool write) {
    SetFloat(Ids().Depth, float(test));
    SetFloat(Ids().DepthWrite, write ? 1 : 0);
}

void Material::MakeTransparent(BlendFactor source, BlendFactor destination) {
    SetBlend(source, destination);
    // Set alone, because `SetDepth` would replace the material's depth test too.
    SetFloat(Ids().DepthWrite, 0);
    Keywords.Set("_SURFACE_TYPE_TRANSPARENT");
    Queue = RenderQueue::Transparent;
}

// Blending and depth writing stay as they were.
void Material::MakeCutout() {
    Keywords.Set("_ALPHATEST_ON");
    Queue = RenderQueue::AlphaTest;
}

}  // namespace zq
