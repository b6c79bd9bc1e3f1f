/*
 * Takes over a linked GL program, sorts its active uniforms by who fills them, and sends their
 * values draw by draw. The constructor looks up each uniform once: scene textures get their
 * reserved units, per-object values get a location of their own, and the rest become material
 * properties in a list. Before a draw, the program is put in use and given its properties and
 * object values. Set belongs after SetProperties, which writes over every listed property, with
 * zero or a default texture where no source has one.
 */
#include "Engine/Render/Gl/Program.h"

#include <GLES3/gl3.h>

#include "Base/Numbers.h"

namespace zq {
namespace {

constexpr int ForcedAnisotropy = 8;

// A sampler named here gets a unit above the 16 of the material, so binding a material's textures
// leaves the scene's textures in place.
constexpr std::pair<std::string_view, int> SceneSamplers[] = {
    {"uShadowMap", TextureUnit::Shadow},
    {"uSceneDepth", TextureUnit::SceneDepth},
    {"uSceneColor", TextureUnit::SceneColor},
    {"uReflection", TextureUnit::Reflection},
};
constexpr std::pair<const char*, UniformBlock> Blocks[] = {{"Frame", UniformBlock::Frame},
                                                           {"Skin", UniformBlock::Skin}};

// The first source that has the property wins, so an earlier block overrides the later ones.
const Property* Resolve(const PropertySources& sources, PropertyId id) {
    for (const PropertyBlock* source : sources) {
        if (const Property* property = source ? source->Find(id) : nullptr) return property;
    }
    return nullptr;
}

// Forcing raises only textures that already ask for some anisotropy: 2 becomes 8, 16 stays 16 and
// 0 stays 0.
TextureSampling Adjusted(TextureSampling sampling, AnisotropicFiltering filtering) {
    if (filtering == AnisotropicFiltering::Off) sampling.Anisotropy = 0;
    if (filtering == AnisotropicFiltering::ForcedOn && sampling.Anisotropy > 0) {
        sampling.Anisotropy = std::max(sampling.Anisotropy, ForcedAnisotropy);
    }
    return sampling;
}

}  // namespace

Program::Program(const Shader& shader, GlObject linked) : _shader(shader), _program(std::move(linked)) {
    // The glUniform calls in AddUniform write to the program in use, so this has to come first.
    Use();
    for (const auto& [name, binding] : Blocks) {
        const GLuint index = glGetUniformBlockIndex(_program.Name(), name);
        // A variant that does not use the block reports GL_INVALID_INDEX and needs no binding.
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(_program.Name(), index, GLuint(binding));
    }
    GLint count = 0;
    glGetProgramiv(_program.Name(), GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (int index = 0; index < count; ++index) {
        AddUniform(index, nextUnit);
    }
}

void Program::AddUniform(int index, int& nextUnit) {
    std::array<char, 128> text{};
    GLint count = 0;
    GLenum type = 0;
    glGetActiveUniform(_program.Name(), GLuint(index), text.size(), nullptr, &count, &type, text.data());
    const GLint location = glGetUniformLocation(_program.Name(), text.data());
    if (location < 0) return;  // a member of a block

    std::string_view name = text.data();
    // GL reports an array as "name[0]". Cut at the bracket, it matches the plain property name; a
    // name without a bracket stays whole.
    name = name.substr(0, name.find('['));
    const auto sampler = std::ranges::find(SceneSamplers, name, &std::pair<std::string_view, int>::first);
    if (sampler != std::end(SceneSamplers)) {
        glUniform1i(location, sampler->second);
        _readsSceneDepth |= sampler->second == TextureUnit::SceneDepth;
        _readsSceneColor |= sampler->second == TextureUnit::SceneColor;
    } else if (name == "uObjectToWorld") {
        _toWorld = location;
    } else if (name == "uObjectFlags") {
        _objectFlags = location;
    } else if (name == "uShadowLift") {
        _shadowLift = location;
    } else if (name == "uPointLights") {
        _pointLights = location;
    } else {
        Uniform& uniform = _uniforms.emplace_back(Uniform{name, location, type, count});
        if (type != GL_SAMPLER_2D && type != GL_SAMPLER_CUBE) return;
        // The remainder keeps the unit within 0 to 15, clear of the scene's units.
        uniform.Unit = nextUnit++ % TextureUnit::MaterialCount;
        // The sampler keeps this unit for good; later draws only change which texture is bound
        // there.
        glUniform1i(location, uniform.Unit);
    }
}

void Program::Use() const {
    glUseProgram(_program.Name());
}

void Program::SetProperties(const PropertySources& sources, const RenderSettings& settings) {
    for (Uniform& uniform : _uniforms) {
        const Property* property = Resolve(sources, uniform.Id);
        if (uniform.Type == GL_SAMPLER_2D) {
            // A cube map cannot be read through a 2D sampler, so it gives way to the default
            // texture just as a missing map does.
            const bool given = property && property->Map && property->Map->Kind() != TextureKind::Cube;
            Texture& texture = given ? *property->Map : *_shader.DefaultTexture(uniform.Id);
            // The mip limit is passed as the first level to sample: a limit of 1 skips the
            // full-size level. Bind clamps it for textures with fewer levels.
            texture.Gpu().Bind(uniform.Unit, Adjusted(texture.Sampling, settings.Anisotropy), settings.TextureMipLimit);
        } else if (uniform.Count > 1 || uniform.Type == GL_FLOAT_MAT4) {
            // Without the property, the empty span makes Send fill the whole array with zeros.
            uniform.Send(property ? property->Elements : std::span<const Vec4>());
        } else {
            uniform.Send(property ? property->ShaderValue : Vec4(0));
        }
    }
}

void Program::SetObject(const ObjectUniforms& object) {
    if (_toWorld >= 0) glUniformMatrix4fv(_toWorld, 1, GL_FALSE, &(*object.ToWorld)[0].x);
    // An object that receives no shadows gets MaxShadowCascades, one past the last cascade's
    // index, as the start of the search.
    const Vec2i flags(object.PointLightCount, object.ReceivesShadows ? object.FirstCascade : MaxShadowCascades);
    // The held values start at zero, as uniforms do in a freshly linked program, so skipping an
    // equal first value loses nothing.
    if (_objectFlags >= 0 && flags != _heldObjectFlags) glUniform2i(_objectFlags, flags.x, flags.y);
    _heldObjectFlags = flags;
    if (_shadowLift >= 0 && object.ShadowLift != _heldShadowLift) glUniform1f(_shadowLift, object.ShadowLift);
    _heldShadowLift = object.ShadowLift;
    if (_pointLights >= 0 && object.PointLightCount > 0) {
        // Each light takes two vectors, so 3 lights send 6. Later elements keep what an earlier
        // draw left, beyond the count sent in the flags.
        glUniform4fv(_pointLights, 2 * object.PointLightCount, &object.PointLights[0].x);
    }
}

void Program::Set(PropertyId id, Vec4 value) {
    if (Uniform* uniform = Find(id)) uniform->Send(value);
}

// Matrices are not compared with a held value, so each call reaches the driver.
void Program::Set(PropertyId id, const Mat4& matrix) {
    if (const Uniform* uniform = Find(id)) glUniformMatrix4fv(uniform->Location, 1, GL_FALSE, &matrix[0].x);
}

void Program::Set(PropertyId id, GpuTexture& texture, const TextureSampling& sampling, int firstLevel, int lastLevel) {
    if (const Uniform* uniform = Find(id)) texture.Bind(uniform->Unit, sampling, firstLevel, lastLevel);
}

// The pointer stays good because the list only grows during construction.
Program::Uniform* Program::Find(PropertyId id) {
    const auto found = std::ranges::find(_uniforms, id, &Uniform::Id);
    return found == _uniforms.end() ? nullptr : &*found;
}

void Program::Uniform::Send(Vec4 value) {
    // Held has to match what GL holds, so a single value must go through here and not straight to
    // glUniform.
    if (value == Held) return;
    Held = value;
    switch (Type) {
        case GL_FLOAT: return glUniform1f(Location, value.x);
        case GL_FLOAT_VEC2: return glUniform2fv(Location, 1, &value.x);
        case GL_FLOAT_VEC3: return glUniform3fv(Location, 1, &value.x);
        case GL_FLOAT_VEC4: return glUniform4fv(Location, 1, &value.x);
        case GL_INT:
        case GL_BOOL: return glUniform1i(Location, Saturate<int>(value.x));
        default: return;
    }
}

void Program::Uniform::Send(std::span<const Vec4> elements) const {
    // Padded, so that nothing of an earlier draw's array shows through.
    static std::vector<Vec4> padded;
    padded.assign(elements.begin(), elements.end());
    // A matrix takes 4 vectors: with a Count of 3 the size is 12, so 5 given elements are followed
    // by 7 zeros, and anything past the twelfth is cut off.
    padded.resize(size_t(Count) * (Type == GL_FLOAT_MAT4 ? 4 : 1), Vec4(0));
    if (Type == GL_FLOAT_MAT4) glUniformMatrix4fv(Location, Count, GL_FALSE, &padded[0].x);
    if (Type == GL_FLOAT_VEC4) glUniform4fv(Location, Count, &padded[0].x);
}

}  // namespace zq
