#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "Engine/Render/Resource.h"
#include "Engine/Render/TextureData.h"

namespace zq {

class GpuTexture;

enum class TextureWrap : uint8_t { Repeat, Clamp, Mirror };
enum class TextureFilter : uint8_t { Point, Bilinear, Trilinear };

struct TextureSampling {
    TextureFilter Filter = TextureFilter::Trilinear;
    TextureWrap WrapU = TextureWrap::Repeat;
    TextureWrap WrapV = TextureWrap::Repeat;
    /// 1 to 16; 0 keeps it off even when the settings force it on.
    int Anisotropy = 1;

    static constexpr TextureSampling Clamped(TextureFilter filter = TextureFilter::Bilinear) {
        return {filter, TextureWrap::Clamp, TextureWrap::Clamp, 0};
    }
    bool operator==(const TextureSampling&) const = default;
};

enum class TextureKind : uint8_t { Picture, Target, Cube };

/// A picture for shaders to sample, or a target for a camera to draw into.
class Texture final : public Resource {
public:
    TextureSampling Sampling;
    /// Keeps the content in memory after it has gone to the device.
    bool KeepReadable = false;

    /// Throws std::runtime_error for inconsistent data and for a format that the device lacks.
    static TexturePtr Create(std::string name, TextureData data);
    static TexturePtr FromImage(std::string name, const Image& image, bool srgb = true, bool mipmaps = true);
    /// From a PNG or JPEG file; throws when it is neither.
    static TexturePtr Decode(std::string name, std::span<const uint8_t> file, bool srgb = true, bool mipmaps = true);
    /// A picture of the shape's size and format whose content `fill` makes at its first upload or read, so that
    /// pictures which nothing draws yet cost no memory. A fill that throws or gives another shape leaves it clear.
    static TexturePtr CreateDeferred(std::string name, TextureData shape, std::function<TextureData()> fill);
    /// Zero-filled, clamped, without mipmaps and readable, to be filled with `Write`.
    static TexturePtr CreateBlank(std::string name, int width, int height, TextureFormat format, bool srgb = false);
    /// Clear until a camera or a blit draws into it.
    static TexturePtr CreateTarget(std::string name, int width, int height, TextureFormat format = TextureFormat::Rgba8,
                                   bool srgb = true);
    static TexturePtr CreateCubeTarget(std::string name, int side, TextureFormat format);

    /// Whether the device can sample the format. Without a device every format is accepted.
    static bool Supports(TextureFormat format);

    static const TexturePtr& White();
    static const TexturePtr& Black();
    static const TexturePtr& Grey();
    static const TexturePtr& FlatNormal();

    ~Texture() override;

    TextureKind Kind() const { return _kind; }
    int Width() const { return _data.Width; }
    int Height() const { return _data.Height; }
    Vec2i Size() const { return {_data.Width, _data.Height}; }
    TextureFormat Format() const { return _data.Format; }
    bool IsSrgb() const { return _data.Srgb; }
    int MipCount() const { return _data.MipCount; }
    size_t ByteSize() const { return _data.ExpectedBytes() * (_kind == TextureKind::Cube ? 6 : 1); }
    /// `Levels` is empty for a target, and after the upload unless `KeepReadable` is set.
    const TextureData& Data() const { return _data; }
    /// Whether the content of a deferred picture is still to be made.
    bool Deferred() const { return _pending; }
    /// Drops the device's copy of a deferred picture, which its fill makes again when it is next drawn; false for
    /// any other texture.
    bool Evict();

    /// Replaces size, format and content; every holder sees the new picture. Throws as `Create` does.
    void SetData(TextureData data);
    /// Overwrites a block of a readable, uncompressed texture without mipmaps, bottom row first.
    void Write(int x, int y, int width, int height, std::span<const uint8_t> pixels);
    /// Pays for the upload now, not at the first draw. Does nothing without a device.
    void Upload();

    /// The picture scaled to the size, in its stored encoding. Without a device only RGBA8 pictures can be read,
    /// and the others come back clear.
    Image ReadPixels(int width, int height);
    Image ReadPixels() { return ReadPixels(Width(), Height()); }

    /// The device's copy, brought up to date. For the renderer.
    GpuTexture& Gpu();
    /// Grows whenever what the texture holds may have changed: new data, a written block, a deferred picture made,
    /// a new device copy, or a draw into a target. Equal revisions mean the same picture.
    uint64_t Revision() const { return _revision; }
    /// For the renderer, after it has drawn into the texture.
    void NoteDrawnInto() { ++_revision; }

private:
    Texture(std::string name, TextureKind kind);
    static TexturePtr CreateEmpty(std::string name, TextureKind kind, TextureData shape);
    void Fill();

    TextureKind _kind;
    TextureData _data;
    int _firstChangedRow = 0;
    int _changedRowsEnd = 0;
    std::unique_ptr<GpuTexture> _gpu;
    std::function<TextureData()> _fill;
    bool _pending = false;
    uint64_t _revision = 0;
};

}  // namespace zq
