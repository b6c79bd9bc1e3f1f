/*
 * Keeps a text and its style, and turns them into glyph quads when the element's mesh is built.
 * The setters compare with the current value first, so only a real change calls `Changed`.
 * Measuring and fitting use the same layout code as the build, but without rasterising and without
 * touching the stored last layout. A build stores its layout, fills the mesh and queues the relaid
 * signal.
 */
#include "Engine/Canvas/Label.h"

#include <cmath>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Render/Texture.h"

namespace zq {

Label::Label(std::string text, TextStyle style) : _text(std::move(text)), _style(std::move(style)) {}

void Label::SetText(std::string_view text) {
    if (_text == text) return;
    _text = text;
    Changed();
}

void Label::SetStyle(const TextStyle& style) {
    if (_style == style) return;
    _style = style;
    Changed();
}

void Label::SetTint(Color tint) {
    SetStyleField(&TextStyle::Tint, tint);
}
void Label::SetSize(float size) {
    SetStyleField(&TextStyle::Size, size);
}
void Label::SetAlignment(TextAnchor alignment) {
    SetStyleField(&TextStyle::Alignment, alignment);
}
void Label::SetFont(FontPtr font) {
    SetStyleField(&TextStyle::Face, std::move(font));
}

Vec2 Label::Measure(float maxWidth) const {
    return MeasureText(CanvasSystem::Current().Fonts(), _style, _text, maxWidth);
}

TextLayoutResult Label::Fit() const {
    const Element* owner = Owner();
    // A label with no owner is set into an empty box at scale 1.
    const Rect box = owner ? owner->LocalRect() : Rect{};
    const float scale = owner ? owner->ToScreen().MeanScale() : 1;
    return LayOutText(CanvasSystem::Current().Fonts(), _style, _text, box, scale, false);
}

void Label::Build(ElementMesh& mesh, const GraphicPlace& place) {
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    const float scale = place.ToScreen.MeanScale();
    _last = LayOutText(fonts, _style, _text, place.Local, scale, true);
    // Read after the layout, which may just have added glyphs to this texture.
    mesh.Glyphs = fonts.AtlasTexture();
    // Glyphs land on whole pixels when the text is not turned, so that they stay crisp.
    Vec2 snap(0);
    if (place.ToScreen.IsAxisAligned() && !_last.Glyphs.empty()) {
        const Vec2 at = place.ToScreen.Apply(_last.Glyphs.front().Min);
        // One shift, taken from the first glyph, moves the whole text, so the spacing stays as
        // laid out. At scale 2, a corner on pixel 10.3 gives -0.3 pixels, or -0.15 units.
        snap = place.ToScreen.Inverse().ApplyVector(glm::round(at) - at);
    }
    const Vec2 atlasSize(fonts.AtlasTexture()->Size());
    MeshBuilder builder(mesh, place);
    for (const PlacedGlyph& glyph : _last.Glyphs) {
        const Vec2 uvMin = glyph.Area.Min() / atlasSize;
        const Vec2 uvMax = glyph.Area.Max() / atlasSize;
        builder.Quad(glyph.Min + snap, glyph.Max + snap, uvMin, uvMax, glyph.Tint, OverlaySource::Glyphs);
    }
    // Told after the layout pass, which a handler must not disturb by changing the tree.
    if (const Element* owner = Owner()) {
        // Holds a handle, as the element may be gone or show another graphic by the time this
        // runs.
        CanvasSystem::Current().Later([label = ElementHandle(const_cast<Element*>(owner))] {
            if (const Element* element = label.Get()) {
                if (Label* shown = element->As<Label>()) shown->Relaid.Emit();
            }
        });
    }
}

}  // namespace zq
