/*
 * Keeps a texture's bytes in memory and makes the device's copy on demand. The factory methods
 * check a shape and store it, with or without bytes; the device copy comes into being only in
 * Gpu(). Gpu() runs a pending fill, uploads the bytes, and then drops them unless the texture is a
 * readable picture. A later Write changes the bytes in memory and marks a range of rows, which the
 * next Gpu() sends. Replacing, writing or filling the content takes a new revision.
 */
#include "Engine/Render/Texture.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "Base/Console.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Gl/GpuTexture.h"
#include "Engine/Render/Graphics.h"

namespace zq {
namespace {

// CreateEmpty and SetData mask the sRGB flag with this, so IsSrgb() is false for these formats
// whatever the caller asked for.
bool HasColor(TextureFormat format) {
    using enum TextureFormat;
    constexpr TextureFormat Colorless[] = {R8, RHalf, RgbaHalf, RFloat, RgbaFloat, Bc4, Bc5, EacR, EacRg};
    return std::ranges::find(Colorless, format) == std::end(Colorless);
}

void CheckDevice(const TextureData& data) {
    if (!Texture::Supports(data.Format)) {
        throw std::runtime_error(fmt::format("texture format {} is unsupported", TextureLayout::Of(data.Format).Name));
    }
    // Without a device the limit is Image::MaxSide, the same bound that TextureData::Validate
    // applies.
    const int most = GlContext::Current() ? GlContext::Current()->MaxTextureSide : Image::MaxSide;
    if (data.Width < 1 || data.Height < 1 || data.Width > most || data.Height > most) {
        throw std::runtime_error(fmt::format("a texture of {} x {} is unsupported", data.Width, data.Height));
    }
}

TexturePtr Plain(std::string name, Color32 color) {
    // Linear, so a stored 128 reaches shaders as 128/255, about 0.5, with no sRGB curve applied.
    TexturePtr texture = Texture::FromImage(std::move(name), Image(1, 1, color), false);
    // These outlive any one device.
    texture->KeepReadable = true;
    return texture;
}

}  // namespace

Texture::Texture(std::string name, TextureKind kind) : Resource(std::move(name)), _kind(kind) {
    Renew();
}

void Texture::Renew() {
    // One count for all textures: a texture made where a freed one lay starts from a revision of its own.
    static std::atomic<uint64_t> last = 0;
    _revision = ++last;
}

Texture::~Texture() {
    Unlist();
}

TexturePtr Texture::Create(std::string name, TextureData data) {
    TexturePtr texture(new Texture(std::move(name), TextureKind::Picture));
    texture->SetData(std::move(data));
    return texture;
}

TexturePtr Texture::FromImage(std::string name, const Image& image, bool srgb, bool mipmaps) {
    return Create(std::move(name), TextureData::FromImage(image, srgb, mipmaps));
}

TexturePtr Texture::Decode(std::string name, std::span<const uint8_t> file, bool srgb, bool mipmaps) {
    return FromImage(std::move(name), Image::Decode(file), srgb, mipmaps);
}

TexturePtr Texture::CreateDeferred(std::string name, TextureData shape, std::function<TextureData()> fill) {
    shape.Levels.clear();
    TexturePtr texture = CreateEmpty(std::move(name), TextureKind::Picture, std::move(shape));
    // CreateEmpty clamps, so this restores the default sampling that a picture from Create has.
    texture->Sampling = {};
    texture->_fill = std::move(fill);
    texture->_pending = true;
    return texture;
}

bool Texture::Evict() {
    // SetData clears the fill, so a deferred picture whose content was replaced can no longer be
    // evicted.
    if (!_fill) return false;
    _gpu.reset();
    // Assigning a new vector gives the memory back, where clear() would keep the capacity.
    _data.Levels = std::vector<uint8_t>();
    _pending = true;
    return true;
}

void Texture::Fill() {
    // Cleared before the call, so a fill that fails is not tried again at every draw. The fill
    // itself is kept for the next Evict.
    _pending = false;
    Renew();
    try {
        TextureData data = _fill();
        data.Validate();
        // Callers could read the shape before the content existed, so it must not change now. Srgb
        // is not compared: only the bytes are taken, and the flag given at creation stands.
        if (data.Width != Width() || data.Height != Height() || data.Format != Format() ||
            data.MipCount != MipCount()) {
            throw std::runtime_error(fmt::format("it came as {} x {} {}, not as {} x {} {}", data.Width, data.Height,
                                                 TextureLayout::Of(data.Format).Name, Width(), Height(),
                                                 TextureLayout::Of(Format()).Name));
        }
        _data.Levels = std::move(data.Levels);
    } catch (const std::exception& failure) {
        Console::Warning("[zq] texture {0} stays clear: {1}", Name, failure.what());
        _data.Levels.assign(_data.ExpectedBytes(), 0);
    }
}

TexturePtr Texture::CreateBlank(std::string name, int width, int height, TextureFormat format, bool srgb) {
    TexturePtr texture = CreateEmpty(std::move(name), TextureKind::Picture, {width, height, format, srgb});
    // Write refuses a texture whose Levels are empty, so the zeros are laid down now; KeepReadable
    // then holds them past the first upload.
    texture->_data.Levels.resize(texture->_data.ExpectedBytes());
    texture->KeepReadable = true;
    return texture;
}

TexturePtr Texture::CreateTarget(std::string name, int width, int height, TextureFormat format, bool srgb) {
    if (TextureLayout::Of(format).IsCompressed()) throw std::runtime_error("a target cannot be compressed");
    return CreateEmpty(std::move(name), TextureKind::Target, {width, height, format, srgb});
}

TexturePtr Texture::CreateCubeTarget(std::string name, int side, TextureFormat format) {
    // Reserves every level down to 1 x 1: a side of 256 gives 9. CreateEmpty turns the sRGB flag
    // off again for formats without colour.
    return CreateEmpty(std::move(name), TextureKind::Cube, {side, side, format, true, FullMipCount(side, side)});
}

TexturePtr Texture::CreateEmpty(std::string name, TextureKind kind, TextureData shape) {
    // Validate would reject the empty Levels, so only the format and the size are checked here.
    CheckDevice(shape);
    TexturePtr texture(new Texture(std::move(name), kind));
    texture->_data = std::move(shape);
    texture->_data.Srgb &= HasColor(texture->Format());
    texture->Sampling = TextureSampling::Clamped();
    return texture;
}

bool Texture::Supports(TextureFormat format) {
    return !GlContext::Current() || GlContext::Current()->Supports(format);
}

const TexturePtr& Texture::White() {
    static const TexturePtr texture = Plain("White", {255, 255, 255, 255});
    return texture;
}

const TexturePtr& Texture::Black() {
    static const TexturePtr texture = Plain("Black", {0, 0, 0, 0});
    return texture;
}

const TexturePtr& Texture::Grey() {
    static const TexturePtr texture = Plain("Grey", {128, 128, 128, 128});
    return texture;
}

const TexturePtr& Texture::FlatNormal() {
    static const TexturePtr texture = Plain("Flat normal", {128, 128, 255, 128});
    return texture;
}

void Texture::SetData(TextureData data) {
    if (_kind != TextureKind::Picture) throw std::logic_error(Name + " is a target, and takes no data");
    // Both checks come before the first change, so data they reject leaves the old picture, its
    // fill and its device copy in place.
    data.Validate();
    CheckDevice(data);
    _fill = nullptr;
    _pending = false;
    Renew();
    _data = std::move(data);
    _data.Srgb &= HasColor(_data.Format);
    _gpu.reset();
}

void Texture::Write(int x, int y, int width, int height, std::span<const uint8_t> pixels) {
    const TextureLayout& layout = TextureLayout::Of(Format());
    if (layout.IsCompressed() || MipCount() > 1 || _data.Levels.empty()) {
        throw std::logic_error(Name + " cannot be written to");
    }
    // Comparing with Width() - x avoids the overflow that x + width could have. A span longer than
    // the block is accepted and its tail ignored.
    if (x < 0 || y < 0 || width < 0 || height < 0 || width > Width() - x || height > Height() - y ||
        pixels.size() < layout.LevelBytes(width, height)) {
        throw std::out_of_range("the block does not fit " + Name);
    }
    const size_t rowBytes = layout.LevelBytes(width, 1);
    for (int row = 0; row < height; ++row) {
        // Whole rows below, then the pixels to the left. In an RGBA8 texture 64 wide, x = 3 and y
        // + row = 2 give 2 * 64 * 4 + 3 * 4 = 524.
        const size_t offset = layout.LevelBytes(Width(), y + row) + layout.LevelBytes(x, 1);
        std::ranges::copy(pixels.subspan(size_t(row) * rowBytes, rowBytes), _data.Levels.data() + offset);
    }
    Renew();
    // The end is exclusive, and 0 means that nothing is waiting. Later blocks widen the range:
    // rows 2 to 3 and then 10 to 11 become [2, 12), so the rows between are sent too.
    _firstChangedRow = _changedRowsEnd == 0 ? y : std::min(_firstChangedRow, y);
    _changedRowsEnd = std::max(_changedRowsEnd, y + height);
}

void Texture::Upload() {
    if (GlContext::Current()) Gpu();
}

Image Texture::ReadPixels(int width, int height) {
    if (_pending) Fill();
    if (Format() == TextureFormat::Rgba8 && !_data.Levels.empty()) {
        Image image(Width(), Height());
        // Copies the largest level only; Levels may go on with smaller ones.
        std::memcpy(image.Pixels.data(), _data.Levels.data(), image.RawBytes().size());
        return image.Resized(width, height, IsSrgb());
    }
    if (!GlContext::Current()) return {width, height};
    // The target takes the same sRGB flag as the source, so the result keeps the stored encoding.
    const TexturePtr target = CreateTarget("Read-back", width, height, TextureFormat::Rgba8, IsSrgb());
    Engine::Current().GetGraphics().Blit(*this, *target);
    return target->Gpu().Read();
}

GpuTexture& Texture::Gpu() {
    if (_gpu && _gpu->Exists()) {
        if (_changedRowsEnd > _firstChangedRow) _gpu->UploadRows(_data, _firstChangedRow, _changedRowsEnd);
    } else {
        const auto role = _kind == TextureKind::Cube ? TextureShape::Role::Cube : TextureShape::Role::Color;
        // A new copy may differ from the lost one, as a target's drawing is gone, so the revision
        // changes even when the bytes do not.
        Renew();
        if (_pending) Fill();
        _gpu = std::make_unique<GpuTexture>();
        const GlContext* gl = GlContext::Current();
        const bool unpack = gl && gl->UnpacksBlocks && TextureData::Unpacks(Format()) && !_data.Levels.empty();
        // Unpacked, it keeps the colours that the device gives the blocks, linear where it has no sRGB for them.
        const bool srgb = IsSrgb() && (!unpack || gl->SupportsSrgb(Format()));
        _gpu->Ensure({Size(), unpack ? TextureFormat::Rgba8 : Format(), srgb, MipCount(), role});
        // A target starts clear. Uploading zeros leaves the current target alone, which may be in mid-draw.
        if (_kind == TextureKind::Target) _data.Levels.resize(_data.ExpectedBytes());
        if (unpack) {
            // Only this temporary is unpacked; the texture still reports its block format.
            TextureData unpacked = _data.Unpacked();
            unpacked.Srgb = srgb;
            _gpu->Upload(unpacked);
        } else if (!_data.Levels.empty()) {
            _gpu->Upload(_data);
        }
        // For targets and cubes KeepReadable has no effect. A deferred picture can get its bytes
        // back through Evict and its fill.
        if (!KeepReadable || _kind != TextureKind::Picture) _data.Levels = std::vector<uint8_t>();
    }
    _firstChangedRow = 0;
    _changedRowsEnd = 0;
    return *_gpu;
}

}  // namespace zq
