#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Affine.h"
#include "Engine/Render/Overlay.h"

namespace zq {

class Element;

/// The triangles of one element in screen pixels, kept until the element changes.
struct ElementMesh {
    std::vector<OverlayVertex> Vertices;
    std::vector<uint32_t> Indices;
    TexturePtr Picture;
    TexturePtr Glyphs;
    MaterialPtr CustomMaterial;

    void Clear();
};

/// A copy of what a graphic draws, behind it: a drop shadow, or an outline of four copies.
struct GraphicEffect {
    enum Kind : uint8_t { Shadow, Outline };
    Kind Type = Shadow;
    Color Tint{0, 0, 0, 0.5f};
    /// In canvas units; a shadow falls right and down for positive values.
    Vec2 Distance{1, 1};
};

/// Where a graphic draws this time.
struct GraphicPlace {
    Rect Local;
    Affine2 ToScreen;
    float Alpha = 1;
    std::optional<Rect> Clip;
};

/// Adds triangles to an element's mesh: places them on the screen and cuts them to the clip rect.
class MeshBuilder {
public:
    MeshBuilder(ElementMesh& mesh, const GraphicPlace& place) : _mesh(mesh), _place(place) {}

    const GraphicPlace& Place() const { return _place; }
    /// A rectangle of the element's space with its texture rectangle.
    void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint, OverlaySource source);
    /// A convex polygon of the element's space, corner by corner.
    void Polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, Color tint, OverlaySource source);
    /// Puts copies for the effects behind everything added so far.
    void ApplyEffects(std::span<const GraphicEffect> effects);

private:
    ElementMesh& _mesh;
    const GraphicPlace& _place;
};

/// What an element draws: an image, a raw image or a label. It belongs to its element.
class Graphic {
public:
    Graphic() = default;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;
    virtual ~Graphic() = default;

    /// Null until it is shown on an element.
    Element* Owner() const { return _owner; }

    /// A disabled graphic draws nothing and keeps its settings.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    void SetEffects(std::vector<GraphicEffect> effects);
    const std::vector<GraphicEffect>& Effects() const { return _effects; }

    /// Fills the mesh, which is empty, and sets its textures.
    virtual void Build(ElementMesh& mesh, const GraphicPlace& place) = 0;
    /// The size that it would like, in canvas units; none when it has no opinion.
    virtual std::optional<Vec2> PreferredSize() const { return std::nullopt; }
    /// What it shows, for walks over the tree: its text, or its sprite's name.
    virtual std::string_view ShownText() const { return {}; }
    virtual std::string_view SpriteName() const { return {}; }
    /// Told when its element's size or place changed; a label refits here.
    virtual void OnPlaced() {}

protected:
    /// Rebuilds the mesh before the next frame is drawn.
    void Changed();

private:
    friend class Element;
    Element* _owner = nullptr;
    std::vector<GraphicEffect> _effects;
    bool _enabled = true;
};

}  // namespace zq
