/*
 * Holds one texture of fixed storage, with the sampling and level range last set on it and the
 * framebuffers that draw into it. Ensure has to come first, since the other methods take target,
 * size and format from the shape it stores. Bind sends GL only the parameters that differ from the
 * remembered ones. Methods that switch framebuffers tell GlContext before they do, so that what
 * was drawn into the last target can end its batch.
 */
#include "Engine/Render/Gl/GpuTexture.h"

#include <utility>

#include <GLES3/gl3.h>
// After gl3.h, whose types it uses.
#include <GLES2/gl2ext.h>

namespace zq {
namespace {

// Srgb is 0 where a format has no sRGB version. Channels and Type are 0 for block formats, whose
// upload does not need them.
struct GlFormat {
    GLenum Linear;
    GLenum Srgb = 0;
    GLenum Channels = 0;
    GLenum Type = 0;
};

// In the order of TextureFormat. ETC2 reads ETC1 blocks as they are.
constexpr GlFormat Formats[] = {
    {GL_R8, 0, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_R16F, 0, GL_RED, GL_HALF_FLOAT},
    {GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT},
    {GL_R32F, 0, GL_RED, GL_FLOAT},
    {GL_RGBA32F, 0, GL_RGBA, GL_FLOAT},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT},
    {GL_COMPRESSED_RED_RGTC1_EXT},
    {GL_COMPRESSED_RED_GREEN_RGTC2_EXT},
    {GL_COMPRESSED_RGBA_BPTC_UNORM_EXT, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT},
    {GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2},
    {GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_ETC2},
    {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2},
    {GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC},
    {GL_COMPRESSED_R11_EAC},
    {GL_COMPRESSED_RG11_EAC},
    {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR},
    {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR},
    {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR},
    {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR},
    {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR},
    {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR},
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(Formats) == size_t(TextureFormat::Astc12x12) + 1);

constexpr GLint Wraps[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};
constexpr GLint MipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};

GLenum InternalFormat(const TextureShape& shape) {
    const GlFormat& format = Formats[size_t(shape.Format)];
    // Falls back to the linear format when the shape is not sRGB, the format has no sRGB version
    // or the device cannot decode it.
    return shape.Srgb && format.Srgb && GlContext::Current()->SupportsSrgb(shape.Format) ? format.Srgb : format.Linear;
}

bool CanFilter(const TextureShape& shape) {
    // Shadow is not listed: its comparison mode allows linear filtering, which plain depth values
    // do not have in GLES 3.
    if (shape.Use == TextureShape::Role::Depth || shape.Use == TextureShape::Role::Marks) return false;
    return Formats[size_t(shape.Format)].Type != GL_FLOAT || GlContext::Current()->FiltersFloats;
}

void SetSampling(GLenum target, const TextureShape& shape, const TextureSampling& sampling) {
    // A texture with a filter its format does not allow is incomplete in GL, and sampling it does
    // not give its texels.
    const TextureFilter filter = CanFilter(shape) ? sampling.Filter : TextureFilter::Point;
    const GLint plain = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, plain);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, shape.Levels > 1 ? MipFilters[size_t(filter)] : plain);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, Wraps[size_t(sampling.WrapU)]);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, Wraps[size_t(sampling.WrapV)]);
    // The limit is also 1 when the extension is missing, and then its parameter must not be set.
    if (const int most = GlContext::Current()->MaxAnisotropy; most > 1) {
        const bool helps = shape.Levels > 1 && filter != TextureFilter::Point;
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, helps ? std::clamp(sampling.Anisotropy, 1, most) : 1);
    }
}

}  // namespace

bool GpuTexture::Ensure(const TextureShape& shape) {
    // False means that the texture and its contents were kept; after true the contents are
    // undefined. A texture of an earlier context tests false here and is made anew.
    if (_texture && shape == _shape) return false;
    *this = GpuTexture();
    // Stored before Activate, which chooses the cube or 2D target by it.
    _shape = shape;
    // Fixed storage keeps GL from sampling past its last level, so this is what a new texture
    // already does.
    _lastLevel = shape.Levels - 1;
    _texture = GlObject(GlObject::Kind::Texture);
    const GLenum target = Activate(TextureUnit::Editing);
    const GLenum depthFormat = shape.Use == TextureShape::Role::Marks ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    glTexStorage2D(target, shape.Levels, HoldsDepth() ? depthFormat : InternalFormat(shape), shape.Size.x,
                   shape.Size.y);
    // A shadow map's sampler answers the result of a comparison instead of the depth. SetSampling
    // leaves this mode alone, so once is enough.
    if (shape.Use == TextureShape::Role::Shadow) {
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    }
    return true;
}

void GpuTexture::Upload(const TextureData& data) {
    const GLenum target = Activate(TextureUnit::Editing);
    const TextureLayout& layout = TextureLayout::Of(data.Format);
    const GlFormat& format = Formats[size_t(data.Format)];
    const uint8_t* bytes = data.Levels.data();
    // The levels lie one after another, largest first: for 4x4 RGBA8 they take 64, 16 and 4 bytes,
    // so level 2 starts at byte 80.
    for (int level = 0; level < data.MipCount; ++level) {
        const Vec2i size = data.LevelSize(level);
        const size_t length = layout.LevelBytes(size.x, size.y);
        if (layout.IsCompressed()) {
            // GL wants the very format that the storage was made with, so both come from
            // InternalFormat(_shape).
            glCompressedTexSubImage2D(target, level, 0, 0, size.x, size.y, InternalFormat(_shape), GLsizei(length),
                                      bytes);
        } else {
            glTexSubImage2D(target, level, 0, 0, size.x, size.y, format.Channels, format.Type, bytes);
        }
        bytes += length;
    }
}

// Replaces the rows from `first` up to but not including `end` in level 0: 2 and 5 upload three
// rows. Works for uncompressed formats only, as it needs their channels and type.
void GpuTexture::UploadRows(const TextureData& data, int first, int end) {
    const GlFormat& format = Formats[size_t(data.Format)];
    glTexSubImage2D(Activate(TextureUnit::Editing), 0, 0, first, data.Width, end - first, format.Channels, format.Type,
                    &data.Levels[TextureLayout::Of(data.Format).LevelBytes(data.Width, first)]);
}

void GpuTexture::GenerateMipmaps() {
    // GL fills the levels between the base and last level that Bind set, so a narrowed range
    // narrows this too.
    glGenerateMipmap(Activate(TextureUnit::Editing));
}

void GpuTexture::Bind(int unit, const TextureSampling& sampling, int firstLevel, int lastLevel) {
    const GLenum target = Activate(unit);
    // These parameters belong to the texture and not to the unit, so the remembered values hold
    // whichever unit it was bound to.
    if (sampling != _sampling) SetSampling(target, _shape, sampling);
    _sampling = sampling;
    firstLevel = std::clamp(firstLevel, 0, _shape.Levels - 1);
    if (firstLevel != _firstLevel) glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, firstLevel);
    _firstLevel = firstLevel;
    // Never below the first level: with five levels, a first of 3 and a last of 1 give 3 for both.
    lastLevel = std::clamp(lastLevel, firstLevel, _shape.Levels - 1);
    if (lastLevel != _lastLevel) glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, lastLevel);
    _lastLevel = lastLevel;
}

void GpuTexture::BindAsTarget(const GpuTexture* depth, int cubeFace, int level) {
    // Two framebuffers, so that drawing by turns with and without depth does not attach anew each
    // time.
    GlObject& framebuffer = depth ? _framebufferWithDepth : _framebuffer;
    const bool isNew = !framebuffer;
    if (isNew) framebuffer = GlObject(GlObject::Kind::Framebuffer);
    const bool isCube = _shape.Use == TextureShape::Role::Cube;
    level = std::clamp(level, 0, _shape.Levels - 1);
    // Another face, level or depth texture makes the same framebuffer another target.
    const uint64_t attached =
        uint64_t(depth ? depth->_texture.Name() : 0) << 16 | uint64_t(level) << 8 | uint64_t(isCube ? cubeFace : 0);
    // The key packs the depth texture's name, the level and the face: 7, 2 and 3 make 0x70203. It
    // is 0 for level 0 without depth, so a new framebuffer is attached whatever the key says.
    const bool reattaches = std::exchange(depth ? _attachedWithDepth : _attached, attached) != attached;
    if (GlContext* context = GlContext::Current()) context->ChangeTarget(framebuffer.Name(), isNew || reattaches);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Name());

    if (isNew || isCube || reattaches) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, HoldsDepth() ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0,
                               isCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(cubeFace) : GL_TEXTURE_2D,
                               _texture.Name(), level);
    }
    // Attached on each call, since a depth texture made anew may have got the same name back.
    if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->_texture.Name(), 0);
    const Vec2i size = LevelSize(level);
    glViewport(0, 0, size.x, size.y);
}

void GpuTexture::BindAsTargets(const GpuTexture& second) {
    if (!_framebufferWithSecond) _framebufferWithSecond = GlObject(GlObject::Kind::Framebuffer);
    // The second texture may have been made anew since, under the same name: both are attached every time.
    if (GlContext* context = GlContext::Current()) context->ChangeTarget(_framebufferWithSecond.Name(), true);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebufferWithSecond.Name());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture.Name(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second._texture.Name(), 0);
    static constexpr GLenum Both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A framebuffer draws only to its first attachment by default, and the shader's output at
    // location 1 would be lost.
    glDrawBuffers(2, Both);
    glViewport(0, 0, _shape.Size.x, _shape.Size.y);
}

void GpuTexture::CopyTo(GpuTexture& other) {
    BindAsTarget();
    other.BindAsTarget();
    // Each BindAsTarget binds for reading and drawing alike. The first call makes sure that
    // _framebuffer shows this texture's level 0, the second leaves the other bound, and here the
    // reading side is turned back.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer.Name());
    const Vec2i size = Size();
    // Depth can only be copied with GL_NEAREST and between equal sizes.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y,
                      HoldsDepth() ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GpuTexture::CopyCubeFrom(GpuTexture& cube) {
    Ensure(cube.Shape());
    for (int level = 0; level < _shape.Levels; ++level) {
        const Vec2i size = LevelSize(level);
        for (int face = 0; face < 6; ++face) {
            cube.BindAsTarget(nullptr, face, level);
            // The copy reads from the framebuffer bound above and writes to the texture bound
            // here.
            Activate(TextureUnit::Editing);
            glCopyTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), level, 0, 0, 0, 0, size.x, size.y);
        }
    }
}

void GpuTexture::CopyToWindow(Vec2i windowSize) {
    BindAsTarget();
    if (GlContext* context = GlContext::Current()) context->ChangeTarget(0);
    // Only the drawing side moves to the window; reading stays with this texture.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, Size().x, Size().y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT,
                      windowSize == Size() ? GL_NEAREST : GL_LINEAR);
}

Image GpuTexture::Read() {
    Image image(_shape.Size.x, _shape.Size.y);
    BindAsTarget();
    // Rows come in the texture's order, row 0 first. Four-byte pixels meet GL's default pack
    // alignment of 4, so no padding gets between them.
    glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    return image;
}

uint32_t GpuTexture::Activate(int unit) const {
    const GLenum target = _shape.Use == TextureShape::Role::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // The unit stays active, so the parameter and upload calls that follow reach this texture.
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(target, _texture.Name());
    return target;
}

}  // namespace zq
