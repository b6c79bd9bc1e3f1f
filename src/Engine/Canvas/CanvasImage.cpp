/*
 * Builds the quads and polygons that show sprites and raw textures on an element. The setters
 * store a value and call `Changed` when it differs from the old one, and `Build` later turns the
 * stored values into geometry in the element's local space. A sprite is drawn as one quad, as nine
 * slices or as a partial fill, and without a picture it becomes a solid shape in the tint.
 * Positions and texture coordinates are cut in step, so a partial shape shows a part of the
 * picture instead of squeezing it.
 */
#include "Engine/Canvas/CanvasImage.h"

#include <cmath>

#include "Engine/Render/Texture.h"

namespace zq {
namespace {

// The point where a ray from the centre at `angle` (radians, clockwise from up) leaves the unit square.
Vec2 OnSquare(float angle) {
    // Dividing by the larger component stretches the ray until it meets a side. Angle 0 gives
    // (0.5, 1), and Pi / 4 gives the corner (1, 1).
    const Vec2 direction(std::sin(angle), std::cos(angle));
    const float reach = 0.5f / std::max(std::abs(direction.x), std::abs(direction.y));
    return Vec2(0.5f) + direction * reach;
}

}  // namespace

Rect Sprite::Uv() const {
    if (!Picture || Picture->Width() == 0 || Picture->Height() == 0) return {0, 0, 1, 1};
    const Vec2 size(Picture->Size());
    // A filtered sprite would blend in its neighbours in the atlas at its edges; half a texel in keeps it clean.
    const float inset = Picture->Sampling.Filter == TextureFilter::Point ? 0.0f : 0.5f;
    // The centre is the limit, so an area less than one texel wide collapses to a line instead of
    // turning inside out. An area from 32 to 96 in a filtered picture 256 wide gives 32.5 / 256 to
    // 95.5 / 256.
    const Vec2 low = glm::min(Area.Min() + inset, Area.Center());
    const Vec2 high = glm::max(Area.Max() - inset, Area.Center());
    return Rect::FromMinMax(low / size, high / size);
}

std::shared_ptr<const Sprite> Sprite::Whole(std::string name, TexturePtr picture, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = std::move(name);
    // The size has to be read before `picture` is moved from in the next statement.
    sprite->Area = {0, 0, float(picture->Width()), float(picture->Height())};
    sprite->Picture = std::move(picture);
    sprite->PixelsPerUnit = pixelsPerUnit;
    return sprite;
}

CanvasImage::CanvasImage(SpritePtr sprite, Color tint) : _sprite(std::move(sprite)), _tint(tint) {}

void CanvasImage::SetSprite(SpritePtr sprite) {
    if (_sprite == sprite) return;
    _sprite = std::move(sprite);
    Changed();
}

void CanvasImage::SetTint(Color tint) {
    if (_tint == tint) return;
    _tint = tint;
    Changed();
}

void CanvasImage::SetKind(ImageKind kind) {
    if (_kind == kind) return;
    _kind = kind;
    Changed();
}

void CanvasImage::SetFill(ImageFill fill) {
    // Clamped before the comparison, so going from 1 to 1.5 counts as no change, and `BuildFilled`
    // can rely on a share from 0 to 1.
    fill.Amount = std::clamp(fill.Amount, 0.0f, 1.0f);
    if (_fill == fill) return;
    _fill = fill;
    Changed();
}

void CanvasImage::SetPreserveAspect(bool keep) {
    if (_preserveAspect == keep) return;
    _preserveAspect = keep;
    Changed();
}

std::optional<Vec2> CanvasImage::PreferredSize() const {
    if (!_sprite) return std::nullopt;
    return _sprite->Size();
}

std::string_view CanvasImage::SpriteName() const {
    return _sprite ? std::string_view(_sprite->Name) : "";
}

void CanvasImage::Build(ElementMesh& mesh, const GraphicPlace& place) {
    const bool solid = !_sprite || !_sprite->Picture;
    const OverlaySource source = solid ? OverlaySource::Solid : OverlaySource::Picture;
    if (!solid) mesh.Picture = _sprite->Picture;
    Rect rect = place.Local;
    const Rect uv = solid ? Rect{0, 0, 1, 1} : _sprite->Uv();
    // The checks on the heights keep both divisions from dividing by zero.
    if (_preserveAspect && !solid && _sprite->Area.Height > 0 && rect.Height > 0) {
        const float aspect = _sprite->Area.Width / _sprite->Area.Height;
        // The largest size of the sprite's shape that fits: a 2:1 sprite in a 100x100 rect becomes
        // 100x50.
        const Vec2 fitted = rect.Width / rect.Height > aspect ? Vec2(rect.Height * aspect, rect.Height)
                                                              : Vec2(rect.Width, rect.Width / aspect);
        // Around the pivot, which is the origin of the element's space.
        const Vec2 pivot = -rect.Min() / glm::max(rect.Size(), Vec2(1e-6f));
        rect = {-pivot.x * fitted.x, -pivot.y * fitted.y, fitted.x, fitted.y};
    }
    MeshBuilder builder(mesh, place);
    // A sliced image without borders or without a picture falls through to the plain quad.
    if (_kind == ImageKind::Sliced && !solid && _sprite->Border != Vec4(0)) {
        BuildSliced(builder, rect, _tint, source);
    } else if (_kind == ImageKind::Filled) {
        BuildFilled(builder, rect, uv, _tint, source);
    } else {
        builder.Quad(rect.Min(), rect.Max(), uv.Min(), uv.Max(), _tint, source);
    }
}

void CanvasImage::BuildSliced(MeshBuilder& builder, Rect rect, Color tint, OverlaySource source) const {
    const Sprite& sprite = *_sprite;
    const Rect uv = sprite.Uv();
    const Vec4 border = sprite.Border;
    // Borders shrink together when the rect is smaller than they are.
    Vec2 low = Vec2(border.x, border.y) / sprite.PixelsPerUnit;
    Vec2 high = Vec2(border.z, border.w) / sprite.PixelsPerUnit;
    const Vec2 room = rect.Size();
    for (int axis = 0; axis < 2; ++axis) {
        const float total = low[axis] + high[axis];
        // Borders of 30 and 30 in a width of 40 are both scaled by 40 / 60 to 20, which leaves no
        // middle.
        if (total > room[axis] && total > 0) {
            low[axis] *= room[axis] / total;
            high[axis] *= room[axis] / total;
        }
    }
    // Texture coordinates per texel of the area. They come from the inset `Uv`, so the slices stay
    // within it as well.
    const Vec2 texel = sprite.Area.IsEmpty() ? Vec2(0) : uv.Size() / sprite.Area.Size();
    const float xs[4] = {rect.X, rect.X + low.x, rect.Max().x - high.x, rect.Max().x};
    const float ys[4] = {rect.Y, rect.Y + low.y, rect.Max().y - high.y, rect.Max().y};
    // These use the full border even where `low` and `high` were shrunk, so a small rect shows the
    // whole border squeezed rather than cut.
    const float us[4] = {uv.X, uv.X + border.x * texel.x, uv.Max().x - border.z * texel.x, uv.Max().x};
    const float vs[4] = {uv.Y, uv.Y + border.y * texel.y, uv.Max().y - border.w * texel.y, uv.Max().y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Drops cells without an area, such as the middle when the borders fill the rect, or a
            // side whose border is 0.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            builder.Quad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                         {us[column + 1], vs[row + 1]}, tint, source);
        }
    }
}

void CanvasImage::BuildFilled(MeshBuilder& builder, Rect rect, Rect uv, Color tint, OverlaySource source) const {
    const float amount = _fill.Amount;
    if (amount <= 0) return;
    // Maps a point of the unit square to its place in the rect and to the matching texture
    // coordinate.
    const auto at = [&](Vec2 unit) { return std::pair{rect.Min() + unit * rect.Size(), uv.Min() + unit * uv.Size()}; };
    if (_fill.Method != FillMethod::Radial) {
        const int axis = _fill.Method == FillMethod::Horizontal ? 0 : 1;
        Vec2 low(0);
        Vec2 high(1);
        // A horizontal fill of 0.25 covers 0 to 0.25, or 0.75 to 1 when reversed.
        if (_fill.Reversed) {
            low[axis] = 1 - amount;
        } else {
            high[axis] = amount;
        }
        const auto [min, uvMin] = at(low);
        const auto [max, uvMax] = at(high);
        return builder.Quad(min, max, uvMin, uvMax, tint, source);
    }
    // A fan from the centre over the part of the square's edge that the angle sweeps, with the corners in it.
    const float sweep = amount * 2 * Pi;
    // A negative angle mirrors the sweep, so a reversed fill runs anticlockwise from the top.
    const float sign = _fill.Reversed ? -1.0f : 1.0f;
    std::vector<Vec2> edge{OnSquare(0)};
    // Without the corners, a straight line between two sides would cut them off. An amount of 0.5
    // sweeps Pi and passes the corners at Pi / 4 and 3 * Pi / 4. With the start and the end that
    // makes four edge points and three triangles.
    for (float corner = Pi / 4; corner < sweep; corner += Pi / 2)
        edge.push_back(OnSquare(sign * corner));
    edge.push_back(OnSquare(sign * sweep));
    for (size_t i = 0; i + 1 < edge.size(); ++i) {
        const auto [centre, uvCentre] = at(Vec2(0.5f));
        const auto [a, uvA] = at(edge[i]);
        const auto [b, uvB] = at(edge[i + 1]);
        const Vec2 points[3] = {centre, a, b};
        const Vec2 uvs[3] = {uvCentre, uvA, uvB};
        builder.Polygon(points, uvs, tint, source);
    }
}

RawImage::RawImage(TexturePtr picture, Color tint) : _picture(std::move(picture)), _tint(tint) {}

void RawImage::SetPicture(TexturePtr picture) {
    if (_picture == picture) return;
    _picture = std::move(picture);
    Changed();
}

void RawImage::SetUvRect(Rect uv) {
    if (_uv == uv) return;
    _uv = uv;
    Changed();
}

void RawImage::SetTint(Color tint) {
    if (_tint == tint) return;
    _tint = tint;
    Changed();
}

void RawImage::SetMaterial(MaterialPtr material) {
    if (_material == material) return;
    _material = std::move(material);
    Changed();
}

std::string_view RawImage::SpriteName() const {
    return _picture ? std::string_view(_picture->Name) : "";
}

void RawImage::SetEnvelops(bool cover) {
    if (_envelops == cover) return;
    _envelops = cover;
    Changed();
}

void RawImage::Build(ElementMesh& mesh, const GraphicPlace& place) {
    mesh.Picture = _picture ? _picture : Texture::White();
    mesh.CustomMaterial = _material;
    Rect uv = _uv;
    const Rect rect = place.Local;
    // Covering needs a real picture and sides above 0, because the ratios below divide by them.
    // Otherwise the whole `_uv` is stretched over the rect.
    if (_envelops && _picture && _picture->Width() > 0 && _picture->Height() > 0 && _uv.Width > 0 && _uv.Height > 0 &&
        rect.Width > 0 && rect.Height > 0) {
        // The share of the picture's width or height that the rect shows, the rest cut evenly from both sides.
        const float picture = float(_picture->Width()) * _uv.Width / (float(_picture->Height()) * _uv.Height);
        const float shown = rect.Width / rect.Height;
        // The rect is wider in shape than the picture, so the full width shows and the height is
        // cut. In the other case a 200x100 picture in a square rect has ratios 2 and 1: the width
        // shown is 0.5, from 0.25 to 0.75.
        if (shown > picture) {
            const float height = uv.Height * picture / shown;
            uv = {uv.X, uv.Y + (uv.Height - height) / 2, uv.Width, height};
        } else {
            const float width = uv.Width * shown / picture;
            uv = {uv.X + (uv.Width - width) / 2, uv.Y, width, uv.Height};
        }
    }
    MeshBuilder(mesh, place).Quad(rect.Min(), rect.Max(), uv.Min(), uv.Max(), _tint, OverlaySource::Picture);
}

}  // namespace zq
