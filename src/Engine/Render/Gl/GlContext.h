#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Render/Gl/BatchMarks.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/TextureData.h"

namespace zq {

/// Owns one object of the graphics context. It may die on any thread, and after the context.
class GlObject {
public:
    enum class Kind : uint8_t { Buffer, Texture, Framebuffer, VertexArray, Program };

    GlObject() = default;
    explicit GlObject(Kind kind);
    GlObject(GlObject&& other) noexcept { Swap(other); }
    GlObject& operator=(GlObject other) noexcept {
        Swap(other);
        return *this;
    }
    ~GlObject();

    /// False when empty, and when it belonged to an earlier context.
    explicit operator bool() const;
    uint32_t Name() const { return _name; }

private:
    void Swap(GlObject& other) noexcept;

    Kind _kind = Kind::Buffer;
    uint32_t _name = 0;
    uint32_t _epoch = 0;
};

/// What the current graphics context can do, and the part of its state that is worth remembering.
class GlContext {
public:
    std::string DeviceName;
    std::string Version;
    int MaxTextureSide = 0;
    /// The graphics memory in MB as far as the driver tells it; 0 when it does not.
    int VideoMemoryMb = 0;
    int MaxAnisotropy = 1;
    bool DrawsToHalfFloats = false;
    /// To 32-bit floats as well.
    bool DrawsToFloats = false;
    bool FiltersFloats = false;
    /// Whether BC1 and BC3 textures are held unpacked, as RGBA8 of the same texels: a software rasteriser samples
    /// those much faster than blocks that it decodes texel by texel.
    bool UnpacksBlocks = false;

    GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

    /// Null when headless.
    static GlContext* Current();

    /// Whether the device draws on the processor (a software rasteriser) rather than on a graphics card.
    bool IsSoftware() const;

    bool Supports(TextureFormat format) const { return _formats[size_t(format)]; }
    /// Whether the device decodes sRGB in this format. Where it does not, colours come out too bright.
    bool SupportsSrgb(TextureFormat format) const;

    void Apply(const RenderState& state);
    /// Mirrored objects show their front faces anticlockwise.
    void SetMirrored(bool mirrored);
    void ClearColor(Vec4 color);
    void ClearDepth();
    /// Deletes the objects whose owners have died.
    void CollectGarbage();

    /// Sends what has been drawn so far to the device.
    void Send();
    /// Before drawing into another framebuffer, or into the same one with other attachments: a software rasteriser
    /// gets what the last target was given as a batch of its own now, with its end kept (see BatchMarks).
    void ChangeTarget(uint32_t framebuffer, bool reattached = false);
    /// Once a frame, after its last Send: lets go of the ends of batches that a later finished one shows done.
    void EndFrame();
    /// The ends of batches held now; none on a graphics card.
    size_t HeldBatchEnds() const { return _batchEnds ? _batchEnds->Held() : 0; }

private:
    std::bitset<32> _formats;
    bool _hasSrgbBc = false;
    RenderState _state;
    bool _mirrored = false;
    std::unique_ptr<BatchMarks> _batchEnds;  // on a software rasteriser only
    uint32_t _target = UINT32_MAX;           // the framebuffer drawn into
};

/// For a pass that covers its target: no blending, culling or depth.
inline constexpr RenderState FlatState{.Cull = CullMode::Off, .Depth = DepthTest::Disabled, .DepthWrite = false};

}  // namespace zq
