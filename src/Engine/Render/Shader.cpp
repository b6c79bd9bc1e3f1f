#include "Engine/Render/Shader.h"

#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Render/Texture.h"

namespace zq {
namespace {

// Each keyword takes one bit of the uint16_t in ShaderVariant.
constexpr size_t MaxKeywords = 16;
constexpr std::string_view MeshInclude = "Engine/Render/Shaders/Mesh.glsl";

// GLSL wants #version before everything else, so Source() starts with this.
constexpr std::string_view Preamble = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp sampler2DShadow;
precision highp samplerCube;
)";

constexpr std::pair<std::string_view, const TexturePtr& (*)()> DefaultTextures[] = {
    {"white", Texture::White},
    {"black", Texture::Black},
    {"grey", Texture::Grey},
    {"normal", Texture::FlatNormal},
};

// Made on first use, so files can register during static initialisation in whatever order. It
// holds views: the paths and texts must outlive it.
std::map<std::string_view, std::string_view>& EmbeddedFiles() {
    static std::map<std::string_view, std::string_view> files;
    return files;
}

std::vector<Shader> ReadAll() {
    std::vector<Shader> shaders;
    for (const auto& [path, text] : EmbeddedFiles()) {
        if (Contains(text, "#pragma shader ")) RunGuarded(path, [&] { shaders.emplace_back(text); });
    }
    return shaders;
}

Vec4 ReadNumbers(std::span<const std::string_view> words) {
    if (words.size() > 4) throw std::runtime_error("a property has at most four numbers");
    Vec4 numbers(0);
    // Numbers left out stay 0: "1 0.5" gives (1, 0.5, 0, 0).
    for (size_t i = 0; i < words.size(); ++i) {
        const auto number = ParseFloat(words[i]);
        if (!number) throw std::runtime_error(fmt::format("'{}' is not a number", words[i]));
        numbers[int(i)] = *number;
    }
    return numbers;
}

}  // namespace

EmbeddedShaderFile::EmbeddedShaderFile(std::string_view path, std::string_view text) {
    EmbeddedFiles().emplace(path, text);
}

std::span<const Shader> Shader::All() {
    static const std::vector<Shader> shaders = ReadAll();
    return shaders;
}

const Shader* Shader::Find(std::string_view name) {
    // Shaders stand in the order of their paths, so of two with one name the first path wins.
    const auto found = std::ranges::find(All(), name, &Shader::Name);
    return found == All().end() ? nullptr : &*found;
}

const Shader& Shader::Get(std::string_view name) {
    const Shader* shader = Find(name);
    if (!shader) throw std::runtime_error(fmt::format("there is no shader '{}'", name));
    return *shader;
}

Shader::Shader(std::string_view text) {
    std::vector<std::string_view> included;
    Read(text, included);
    // This and the bits below have to wait for Read(), since included files may declare keywords
    // too.
    _drawsMeshes = std::ranges::find(included, MeshInclude) != included.end();
    KeywordSet sun;
    sun.Set(BuiltinKeyword::SunShadows);
    _sunShadowBit = KeywordBits(sun);
    KeywordSet oneTap;
    oneTap.Set(BuiltinKeyword::SunShadowOneTap);
    // Without the sun's keyword there is no shadow to filter, so the bit stays 0 even if declared.
    _oneTapBit = _sunShadowBit != 0 ? KeywordBits(oneTap) : 0;
    KeywordSet probe;
    probe.Set(BuiltinKeyword::ReflectionProbe);
    _reflectionProbeBit = KeywordBits(probe);
}

uint16_t Shader::SunShadowBits(ShadowFilter filter) const {
    return _sunShadowBit | (filter == ShadowFilter::OneTap ? _oneTapBit : 0);
}

uint16_t Shader::WithShadowFilter(uint16_t bits, ShadowFilter filter) const {
    // Clearing first lets a recorded filter change: with the sun at bit 0 and one tap at bit 1, 3
    // becomes 1 for Tent and stays 3 for OneTap, while 2 becomes 0.
    bits &= uint16_t(~_oneTapBit);
    return (bits & _sunShadowBit) != 0 ? uint16_t(bits | SunShadowBits(filter)) : bits;
}

void Shader::Read(std::string_view text, std::vector<std::string_view>& included) {
    // The driver reports "file:line", where the file is 0 for the shader's own and then counts the includes.
    const size_t file = included.size();
    size_t lineNumber = 0;
    fmt::format_to(std::back_inserter(_body), "#line 1 {}\n", file);
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        const auto words = Split(line.substr(0, line.find("//")), " \t\"", EmptyParts::Skip);
        if (words.size() == 2 && words[0] == "#include") {
            const auto found = EmbeddedFiles().find(words[1]);
            if (found == EmbeddedFiles().end()) throw std::runtime_error(fmt::format("no include {}", words[1]));
            if (std::ranges::find(included, found->first) == included.end()) {
                // Listed before it is read, so that files including each other do not recurse for
                // ever. A repeated include adds no text.
                included.push_back(found->first);
                Read(found->second, included);
            }
            fmt::format_to(std::back_inserter(_body), "#line {} {}", lineNumber + 1, file);
        } else if (words.size() < 2 || words[0] != "#pragma") {
            _body += line;
        } else if (!ReadPragma(std::span(words).subspan(1))) {
            throw std::runtime_error(fmt::format("malformed line '{}'", line));
        }
        _body += '\n';
    }
}

bool Shader::ReadPragma(std::span<const std::string_view> words) {
    const std::string_view what = words.front();
    const auto arguments = words.subspan(1);
    if (what == "shader" && arguments.size() == 1) {
        _name = arguments[0];
    } else if (what == "queue" && arguments.size() == 1 && ParseInt<int>(arguments[0])) {
        _queue = *ParseInt<int>(arguments[0]);
    } else if (what == "shadows" && arguments.empty()) {
        _castsShadows = true;
    } else if (what == "far" && arguments.empty()) {
        _liesFar = true;
    } else if (what == "keywords" && _keywords.size() + arguments.size() <= MaxKeywords) {
        _keywords.insert(_keywords.end(), arguments.begin(), arguments.end());
    } else if (what == "property" && arguments.size() >= 2) {
        ReadProperty(arguments);
    } else {
        return false;
    }
    return true;
}

void Shader::ReadProperty(std::span<const std::string_view> words) {
    const std::string_view kind = words[0];
    const std::string_view name = words[1];
    const auto values = words.subspan(2);
    std::string_view type = "vec4";
    if (kind == "float") {
        type = "float";
        _defaults.SetFloat(name, ReadNumbers(values).x);
    } else if (kind == "vector") {
        _defaults.SetVector(name, ReadNumbers(values));
    } else if (kind == "color") {
        _defaults.SetColor(name, Color::From(ReadNumbers(values)));
    } else if (kind == "texture") {
        type = "sampler2D";
        const auto found = std::ranges::find_if(
            DefaultTextures, [&](const auto& entry) { return values.size() == 1 && entry.first == values[0]; });
        if (found == std::end(DefaultTextures)) throw std::runtime_error(fmt::format("{} needs a default", name));
        _defaults.SetTexture(name, nullptr);
        _defaultTextures.emplace_back(name, found->second);
    } else {
        throw std::runtime_error(fmt::format("'{}' is no kind of property", kind));
    }
    fmt::format_to(std::back_inserter(_body), "uniform {} {};", type, name);
}

const TexturePtr& Shader::DefaultTexture(PropertyId id) const {
    for (const auto& [declared, texture] : _defaultTextures) {
        if (declared == id) return texture();
    }
    return Texture::Black();
}

uint16_t Shader::KeywordBits(const KeywordSet& keywords) const {
    uint16_t bits = 0;
    for (size_t i = 0; i < _keywords.size(); ++i) {
        // With A, B and C declared, A and C on give 5. Undeclared keywords set no bit, so sets
        // that differ only in those share a variant.
        if (keywords.Has(_keywords[i])) bits |= uint16_t(1 << i);
    }
    return bits;
}

std::string Shader::Source(Stage stage, ShaderVariant variant) const {
    std::string source(Preamble);
    const auto define = [&source](bool on, std::string_view name) {
        if (on) fmt::format_to(std::back_inserter(source), "#define {} 1\n", name);
    };
    // The colour's place is given, so that a shader may write more than one target.
    source += stage == Stage::Vertex
                  ? "#define VERTEX 1\n#define VARYING out\n"
                  : "#define FRAGMENT 1\n#define VARYING in\nlayout(location = 0) out vec4 outColor;\n";
    define(variant.ShadowPass, "SHADOW_PASS");
    define(variant.Skinned, "SKINNED");
    define(variant.Instanced, "INSTANCED");
    for (size_t i = 0; i < _keywords.size(); ++i) {
        define(variant.Keywords >> i & 1, _keywords[i].Name());
    }
    // The body opens with its own #line, so the defines before it do not shift the reported lines.
    return source + _body;
}

}  // namespace zq
