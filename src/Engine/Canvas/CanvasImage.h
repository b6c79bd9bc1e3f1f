#pragma once

#include "Engine/Canvas/Graphic.h"
#include "Engine/Canvas/Sprite.h"

namespace zq {

enum class ImageKind : uint8_t {
    Simple,  ///< the sprite stretched over the rect
    Sliced,  ///< corners kept, edges and middle stretched
    Filled,  ///< a part of the sprite, by `FillMethod` and `FillAmount`
};

enum class FillMethod : uint8_t { Horizontal, Vertical, Radial };

/// Fills go from the left or bottom, or from the right or top when reversed; a radial fill starts at the top and
/// goes clockwise unless reversed.
struct ImageFill {
    FillMethod Method = FillMethod::Horizontal;
    float Amount = 1;
    bool Reversed = false;

    bool operator==(const ImageFill&) const = default;
};

/// Shows a sprite, or a solid colour when it has none.
class CanvasImage final : public Graphic {
public:
    explicit CanvasImage(SpritePtr sprite = nullptr, Color tint = Color::White);

    const SpritePtr& GetSprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite);
    Color Tint() const { return _tint; }
    void SetTint(Color tint);
    ImageKind Kind() const { return _kind; }
    void SetKind(ImageKind kind);
    const ImageFill& Fill() const { return _fill; }
    void SetFill(ImageFill fill);
    /// Fits the sprite into the rect with its own width to height, around the pivot.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool keep);

    void Build(ElementMesh& mesh, const GraphicPlace& place) override;
    std::optional<Vec2> PreferredSize() const override;
    std::string_view SpriteName() const override;

private:
    void BuildSliced(MeshBuilder& builder, Rect rect, Color tint, OverlaySource source) const;
    void BuildFilled(MeshBuilder& builder, Rect rect, Rect uv, Color tint, OverlaySource source) const;

    SpritePtr _sprite;
    Color _tint;
    ImageKind _kind = ImageKind::Simple;
    ImageFill _fill;
    bool _preserveAspect = false;
};

/// Shows a whole texture, or a part of it, optionally through a material of its own.
class RawImage final : public Graphic {
public:
    explicit RawImage(TexturePtr picture = nullptr, Color tint = Color::White);

    const TexturePtr& Picture() const { return _picture; }
    void SetPicture(TexturePtr picture);
    /// In texture coordinates.
    Rect UvRect() const { return _uv; }
    void SetUvRect(Rect uv);
    Color Tint() const { return _tint; }
    void SetTint(Color tint);
    const MaterialPtr& CustomMaterial() const { return _material; }
    void SetMaterial(MaterialPtr material);
    /// Covers the whole rect with the picture at its own width to height, centred, leaving out what overflows: as
    /// a picture that envelops the rect and is clipped to it.
    bool Envelops() const { return _envelops; }
    void SetEnvelops(bool cover);

    void Build(ElementMesh& mesh, const GraphicPlace& place) override;
    std::string_view SpriteName() const override;

private:
    TexturePtr _picture;
    Rect _uv{0, 0, 1, 1};
    Color _tint;
    MaterialPtr _material;
    bool _envelops = false;
};

}  // namespace zq
