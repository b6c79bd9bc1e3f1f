/*
 * Reads once what the device can do, then remembers part of the GL state so that calls which would
 * change nothing are skipped. Dying GlObjects only queue their names under a mutex, and
 * CollectGarbage deletes them later on the thread that has the context. An epoch number, raised
 * when a context comes or goes, tells names of the present context from stale ones. On a software
 * rasteriser Send, ChangeTarget and EndFrame also keep and release the ends of batches.
 */
#include "Engine/Render/Gl/GlContext.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
// After gl3.h, whose types it uses.
#include <GLES2/gl2ext.h>

#include "Base/Text.h"

namespace zq {
namespace {

// Indexed by the value of a BlendFactor, so the order has to follow that enum.
constexpr GLenum BlendFactors[] = {
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_SRC_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
    GL_ONE_MINUS_SRC_ALPHA,
};
// Indexed by the value of a DepthTest. ApplyDepth looks up an entry even for Disabled, so that
// value needs one too.
constexpr GLenum DepthTests[] = {
    GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};

struct Garbage {
    std::mutex Mutex;
    std::vector<std::pair<GlObject::Kind, GLuint>> Objects;
};

GlContext* current = nullptr;
/// Changes whenever a context comes or goes.
std::atomic<uint32_t> epoch = 1;

Garbage& GetGarbage() {
    // Never destroyed: static caches release their textures at exit, in no known order.
    static auto* garbage = new Garbage;
    return *garbage;
}

/// More than a few frames of batches that a software rasteriser has not yet drawn.
constexpr size_t MostBatchEndsHeld = 512;

// Neither GLES nor EGL has a query for the graphics memory; two vendors' extensions have one, in KB.
constexpr GLenum DedicatedMemoryNvx = 0x9047;
constexpr GLenum TextureFreeMemoryAti = 0x87FC;

std::string Text(GLenum name) {
    // glGetString answers null on an error, and a std::string must not be made from null.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void SetEnabled(GLenum feature, bool on) {
    on ? glEnable(feature) : glDisable(feature);
}

void ApplyBlend(const RenderState& state) {
    // One and Zero together simply overwrite the target, which needs no blending.
    SetEnabled(GL_BLEND, state.Source != BlendFactor::One || state.Destination != BlendFactor::Zero);
    // Alpha always gathers coverage, so that a camera's target can be shown over something else.
    const GLenum destination = BlendFactors[size_t(state.Destination)];
    // The colour factors come from the state, but those for alpha are fixed: source alpha 0.5 over
    // 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
    glBlendFuncSeparate(BlendFactors[size_t(state.Source)], destination == GL_SRC_ALPHA_SATURATE ? GL_ONE : destination,
                        GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void ApplyCull(const RenderState& state) {
    SetEnabled(GL_CULL_FACE, state.Cull != CullMode::Off);
    glCullFace(state.Cull == CullMode::Front ? GL_FRONT : GL_BACK);
}

void ApplyDepth(const RenderState& state) {
    // With the test disabled GL writes no depth either, whatever the mask below says.
    SetEnabled(GL_DEPTH_TEST, state.Depth != DepthTest::Disabled);
    glDepthFunc(DepthTests[size_t(state.Depth)]);
    glDepthMask(state.DepthWrite);
}

}  // namespace

// Needs a current context. The epoch stored with the name is what later shows whether that context
// is still there.
GlObject::GlObject(Kind kind) : _kind(kind), _epoch(epoch) {
    switch (kind) {
        case Kind::Buffer: glGenBuffers(1, &_name); break;
        case Kind::Texture: glGenTextures(1, &_name); break;
        case Kind::Framebuffer: glGenFramebuffers(1, &_name); break;
        case Kind::VertexArray: glGenVertexArrays(1, &_name); break;
        case Kind::Program: _name = glCreateProgram(); break;
    }
}

GlObject::~GlObject() {
    if (_name == 0) return;
    const std::lock_guard lock(GetGarbage().Mutex);
    // The epoch is compared under the lock that ~GlContext holds while it clears the list and
    // raises the epoch. Otherwise a name of the dying context could slip into the list afterwards
    // and delete an unrelated object of the next one.
    if (*this) GetGarbage().Objects.emplace_back(_kind, _name);
}

GlObject::operator bool() const {
    return _name != 0 && _epoch == epoch;
}

bool GlContext::IsSoftware() const {
    const std::string device = ToLower(DeviceName);
    return Contains(device, "llvmpipe") || Contains(device, "softpipe") || Contains(device, "swiftshader");
}

// Assignment takes its argument by value, so after the swap the old name sits in that argument,
// whose destructor queues it.
void GlObject::Swap(GlObject& other) noexcept {
    std::swap(_kind, other._kind);
    std::swap(_name, other._name);
    std::swap(_epoch, other._epoch);
}

GlContext::GlContext() : DeviceName(Text(GL_RENDERER)), Version(Text(GL_VERSION)) {
    // The space at the end lets `has` match whole names, the last one included:
    // "GL_EXT_texture_compression_s3tc " is not found inside "GL_EXT_texture_compression_s3tc_srgb
    // ".
    const std::string extensions = Text(GL_EXTENSIONS) + " ";
    const auto has = [&extensions](std::string name) { return Contains(extensions, "GL_" + name + " "); };

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &MaxTextureSide);
    if (has("NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        glGetIntegerv(DedicatedMemoryNvx, &kilobytes);
        VideoMemoryMb = kilobytes / 1024;
    } else if (has("ATI_meminfo")) {
        // The free part of the texture pool, which a fresh context finds close to the whole.
        GLint free[4] = {};
        // The query writes four integers, so it needs the whole array although only the first is
        // used.
        glGetIntegerv(TextureFreeMemoryAti, free);
        VideoMemoryMb = free[0] / 1024;
    }
    if (has("EXT_texture_filter_anisotropic")) glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &MaxAnisotropy);
    // A software rasteriser walks an anisotropic footprint sample by sample, and a stretched one now and then costs
    // it seconds a frame, so there every texture keeps plain trilinear filtering.
    if (IsSoftware()) MaxAnisotropy = 1;
    UnpacksBlocks = IsSoftware();
    if (IsSoftware()) {
        _batchEnds = std::make_unique<BatchMarks>(BatchMarks::Device{
            .Sync = [] { return static_cast<void*>(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)); },
            .IsDone =
                [](void* sync) {
                    // If the query fails, this value stays and the batch counts as not done.
                    GLint status = GL_UNSIGNALED;
                    glGetSynciv(static_cast<GLsync>(sync), GL_SYNC_STATUS, 1, nullptr, &status);
                    return status == GL_SIGNALED;
                },
            .Delete = [](void* sync) { glDeleteSync(static_cast<GLsync>(sync)); },
        });
    }
    DrawsToFloats = has("EXT_color_buffer_float");
    DrawsToHalfFloats = DrawsToFloats || has("EXT_color_buffer_half_float");
    FiltersFloats = has("OES_texture_float_linear");
    _hasSrgbBc = has("EXT_texture_compression_s3tc_srgb") || has("NV_sRGB_formats");

    const auto allow = [this](TextureFormat first, TextureFormat last, bool on) {
        for (auto format = size_t(first); format <= size_t(last); ++format) {
            _formats[format] = on;
        }
    };
    // Everything starts as supported, then the block formats that depend on an extension are set
    // by whether it is there. The ranges rely on the order of TextureFormat.
    _formats.set();
    allow(TextureFormat::Bc1, TextureFormat::Bc3, has("EXT_texture_compression_s3tc"));
    allow(TextureFormat::Bc4, TextureFormat::Bc5, has("EXT_texture_compression_rgtc"));
    allow(TextureFormat::Bc7, TextureFormat::Bc7, has("EXT_texture_compression_bptc"));
    allow(TextureFormat::Astc4x4, TextureFormat::Astc12x12, has("KHR_texture_compression_astc_ldr"));

    // Rows of pixels are packed without gaps. With GL's default of 4, a row of five one-byte
    // texels would be read as eight bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDisable(GL_DITHER);
    glFrontFace(GL_CW);
    // Apply compares with _state only, so GL has to start out equal to it.
    ApplyBlend(_state);
    ApplyCull(_state);
    ApplyDepth(_state);
    ++epoch;
    current = this;
}

GlContext::~GlContext() {
    // Whatever is left goes with the context.
    const std::lock_guard lock(GetGarbage().Mutex);
    GetGarbage().Objects.clear();
    // Objects that outlive the context now test false, and their destructors queue nothing.
    ++epoch;
    current = nullptr;
}

GlContext* GlContext::Current() {
    return current;
}

bool GlContext::SupportsSrgb(TextureFormat format) const {
    return _hasSrgbBc || (format != TextureFormat::Bc1 && format != TextureFormat::Bc3);
}

// Blending, culling and depth have to be changed through here: after a direct GL call _state would
// be wrong, and a needed change could be skipped.
void GlContext::Apply(const RenderState& state) {
    if (state.Source != _state.Source || state.Destination != _state.Destination) ApplyBlend(state);
    if (state.Cull != _state.Cull) ApplyCull(state);
    if (state.Depth != _state.Depth || state.DepthWrite != _state.DepthWrite) ApplyDepth(state);
    _state = state;
}

void GlContext::SetMirrored(bool mirrored) {
    // The front face starts clockwise, in step with _mirrored being false.
    if (std::exchange(_mirrored, mirrored) != mirrored) glFrontFace(mirrored ? GL_CCW : GL_CW);
}

void GlContext::ClearColor(Vec4 color) {
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlContext::ClearDepth() {
    // glClear obeys the depth mask, which a pass with FlatState leaves off.
    Apply({});
    glClear(GL_DEPTH_BUFFER_BIT);
}

void GlContext::Send() {
    _batchEnds ? _batchEnds->Keep() : glFlush();
}

void GlContext::ChangeTarget(uint32_t framebuffer, bool reattached) {
    // _target starts as UINT32_MAX, so the first call counts as a change. The exchange stands
    // first so that the new framebuffer is noted even when `reattached` is true.
    const bool changes = std::exchange(_target, framebuffer) != framebuffer || reattached;
    if (changes && _batchEnds) _batchEnds->Keep();
}

void GlContext::EndFrame() {
    if (!_batchEnds) return;
    _batchEnds->ReleaseFinished();
    // A device that falls far behind is waited for, so that the ends held stay few.
    if (_batchEnds->Held() > MostBatchEndsHeld) {
        // After this the device has finished what it was sent, so the older ends have nothing left
        // to tell.
        glFinish();
        _batchEnds->ReleaseAllButNewest();
    }
}

void GlContext::CollectGarbage() {
    const std::lock_guard lock(GetGarbage().Mutex);
    // Deleting needs the context current on this thread, which is why destructors leave it to this
    // method.
    for (const auto& [kind, name] : GetGarbage().Objects) {
        switch (kind) {
            case GlObject::Kind::Buffer: glDeleteBuffers(1, &name); break;
            case GlObject::Kind::Texture: glDeleteTextures(1, &name); break;
            case GlObject::Kind::Framebuffer: glDeleteFramebuffers(1, &name); break;
            case GlObject::Kind::VertexArray: glDeleteVertexArrays(1, &name); break;
            case GlObject::Kind::Program: glDeleteProgram(name); break;
        }
    }
    GetGarbage().Objects.clear();
}

}  // namespace zq
