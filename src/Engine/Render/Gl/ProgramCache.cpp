/*
 * Turns a shader variant into a linked program, taking it from memory, then from a binary on disk,
 * and compiling it only when both fail. Get is the way in: it enters the variant in the map, and
 * Build loads or compiles it. A binary that cannot be read or that the driver rejects leads to a
 * compile, and a failed write is only logged, so the disk never decides whether a shader works.
 */
#include "Engine/Render/Gl/ProgramCache.h"

#include <GLES3/gl3.h>

#include "Base/Console.h"
#include "Platform/Digest.h"
#include "Platform/Files.h"

namespace zq {
namespace {

constexpr size_t DigestBytes = std::tuple_size_v<Sha1Digest>;

// Packs the variant into one number, the keywords above three flag bits: keywords 5 with Skinned
// give 5 << 3 | 2 = 42, and KeywordsOf(42) is 5 again.
uint32_t KeyOf(ShaderVariant variant) {
    return uint32_t(variant.Keywords) << 3 | variant.ShadowPass << 2 | variant.Skinned << 1 | variant.Instanced;
}

uint16_t KeywordsOf(uint32_t key) {
    return uint16_t(key >> 3);
}

// Serves both ways of making a program, as glProgramBinary also reports a rejected binary through
// the link status.
bool IsLinked(const GlObject& program) {
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Name(), GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

// Shader and program logs are read by functions of the same signature, so the caller passes the
// one that fits. A log beyond 4095 characters is cut.
std::string LogOf(GLuint object, decltype(&glGetShaderInfoLog) read) {
    std::array<char, 4096> log{};
    read(object, log.size(), nullptr, log.data());
    return log.data();
}

void AttachStage(const GlObject& program, GLenum type, const std::string& source) {
    const GLuint stage = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(stage, 1, &text, nullptr);
    glCompileShader(stage);
    glAttachShader(program.Name(), stage);
    glDeleteShader(stage);  // it lives on while attached

    GLint compiled = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
    // The stage can still be asked for its status and log, since being attached keeps it alive
    // after glDeleteShader.
    if (!compiled) throw std::runtime_error(LogOf(stage, glGetShaderInfoLog));
}

GlObject Compile(const std::string& vertex, const std::string& fragment) {
    GlObject program(GlObject::Kind::Program);
    AttachStage(program, GL_VERTEX_SHADER, vertex);
    AttachStage(program, GL_FRAGMENT_SHADER, fragment);
    // The hint takes effect at the next link, so it has to be set before glLinkProgram for Store
    // to get its binary.
    glProgramParameteri(program.Name(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program.Name());
    if (!IsLinked(program)) throw std::runtime_error(LogOf(program.Name(), glGetProgramInfoLog));
    // A linked program needs its stages no more. Detached, they go (they were deleted when attached), and with them
    // their sources and compiled forms, which the driver would otherwise keep for the life of the program.
    std::array<GLuint, 2> stages{};
    GLsizei count = 0;
    glGetAttachedShaders(program.Name(), GLsizei(stages.size()), &count, stages.data());
    for (GLsizei stage = 0; stage < count; ++stage)
        glDetachShader(program.Name(), stages[size_t(stage)]);
    return program;
}

// A file is the SHA-1 of what follows, the driver's format number and the binary. Drivers crash on damaged binaries,
// hence the digest.

GlObject Load(const Path& file) try {
    if (!Files::IsFile(file)) return {};
    const Bytes bytes = Files::ReadBytes(file);
    ByteReader in(bytes);
    const ByteView digest = in.View(DigestBytes);
    // Checked before the driver sees the binary. A mismatch counts as a missing file, and Build
    // compiles the variant.
    if (!std::ranges::equal(digest, Sha1(ByteView(bytes).subspan(DigestBytes)))) return {};
    const GLenum format = in.U32();
    const ByteView binary = in.Rest();
    GlObject program(GlObject::Kind::Program);
    glProgramBinary(program.Name(), format, binary.data(), GLsizei(binary.size()));
    // A driver may refuse a binary even though the file is intact, for example after an update.
    return IsLinked(program) ? std::move(program) : GlObject();
} catch (const std::runtime_error&) {
    return {};
}

void Store(const Path& file, const GlObject& program) try {
    GLint length = 0;
    glGetProgramiv(program.Name(), GL_PROGRAM_BINARY_LENGTH, &length);
    // A driver that offers no binary reports a length of 0, and nothing is written.
    if (length <= 0) return;
    Bytes binary(static_cast<size_t>(length));
    GLenum format = 0;
    glGetProgramBinary(program.Name(), length, nullptr, &format, binary.data());
    const Bytes body = ByteWriter().U32(format).Append(binary).Take();
    Files::Write(file, ByteWriter().Append(Sha1(body)).Append(body).View());
} catch (const FileError& error) {
    Console::Info("shader cache: {0}", error.what());
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder, RenderStats& stats)
    : _folder(std::move(folder)), _stats(stats) {}

Program* ProgramCache::Get(const Shader& shader, ShaderVariant variant) {
    // The entry goes in as null before anything is built. If the build fails it stays null, so
    // later calls return null at once instead of compiling and logging again.
    const auto [entry, isNew] = _programs.try_emplace({&shader, KeyOf(variant)});
    if (isNew) {
        RunGuarded("shader " + shader.Name(),
                   [&] { entry->second = std::make_unique<Program>(shader, Build(shader, variant)); });
    }
    return entry->second.get();
}

// Pointers that Get returned for the erased programs dangle afterwards, so callers must fetch them
// anew.
int ProgramCache::ReleaseWithout(const KeywordSet& required) {
    const size_t before = _programs.size();
    std::erase_if(_programs, [&](const auto& entry) {
        const auto& [shader, key] = entry.first;
        // With no bits required, the test below never holds, so shaders that draw no meshes keep
        // their programs.
        const uint16_t bits = shader->DrawsMeshes() ? shader->KeywordBits(required) : 0;
        // For required bits 0110, a program with 0010 goes and one with 0111 stays.
        return (KeywordsOf(key) & bits) != bits;
    });
    return int(before - _programs.size());
}

bool ProgramCache::WasBuilt(const Shader& shader, ShaderVariant variant) const {
    const auto built = _programs.find({&shader, KeyOf(variant)});
    // A variant that failed in this run has a null entry and counts as not built.
    if (built != _programs.end()) return built->second != nullptr;
    if (_folder.empty()) return false;
    return Files::IsFile(
        FileOf(shader.Source(Shader::Stage::Vertex, variant), shader.Source(Shader::Stage::Fragment, variant)));
}

// The name covers the device, the driver's version and both sources, so a change in any of them
// leads to another file and stale binaries are not picked up. Needs a current context.
Path ProgramCache::FileOf(const std::string& vertex, const std::string& fragment) const {
    const GlContext& context = *GlContext::Current();
    return _folder / ToHex(Sha1(AsBytes(context.DeviceName + context.Version + vertex + fragment)));
}

GlObject ProgramCache::Build(const Shader& shader, ShaderVariant variant) {
    const std::string vertex = shader.Source(Shader::Stage::Vertex, variant);
    const std::string fragment = shader.Source(Shader::Stage::Fragment, variant);
    const Path file = FileOf(vertex, fragment);
    if (GlObject cached = _folder.empty() ? GlObject() : Load(file)) return cached;

    // Counts real compiles only; a program loaded from disk has returned above.
    ++_stats.ProgramsCompiled;
    GlObject program = Compile(vertex, fragment);
    if (!_folder.empty()) Store(file, program);
    return program;
}

}  // namespace zq
