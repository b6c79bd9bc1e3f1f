#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Engine/Canvas/ScrollView.h"
#include "UI/Kit/ZqBrand.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// The modern look's widgets on the procedural sprites: fonts, labels, boxes, branded buttons and scroll views.
namespace ZqBrand {

enum class Kind : int32_t { Primary = 0, Ghost = 1, Chip = 2, Icon = 3, Accent = 4 };

/// One branded button, repainted by its kind and state. Kept by its window.
struct Button {
    ZqBrand::Kind Kind = Kind::Primary;
    CanvasImage* Bg = nullptr;
    CanvasImage* Ring = nullptr;
    CanvasImage* Glyph = nullptr;
    zq::Label* Label = nullptr;
    std::function<void()> Click;
    bool Enabled = true;
    bool Selected = false;
    int32_t Radius = 6;
    int32_t Height = 0;
    ElementHandle Rect;

    bool Visible() const { return Rect && Rect->ActiveSelf(); }
    void SetVisible(bool on);
    void Paint();
    /// A press from code: keys and tours.
    void Press();
    void Hover(bool on);
    void Down(bool on);

    bool _hover = false;
    bool _down = false;
};

void LoadFonts(ZqUi* ui);
FontPtr Body(ZqUi& ui);
FontPtr Display(ZqUi& ui);
zq::Label& Label(ZqUi& ui, Element& parent, std::string_view s, float x, float y, float w, float h, float size, Color c,
                 TextAnchor a = TextAnchor::MiddleLeft, bool bold = false, bool display = false, bool wrap = false);
float TextWidth(ZqUi& ui, std::string_view s, float size, bool bold = false);
CanvasImage& Box(Element& parent, std::string name, float x, float y, float w, float h, Color fill, float radius,
                 std::optional<Color> ring = std::nullopt);
void Fill(CanvasImage& image, SpritePtr sprite, Color colour);
CanvasImage& AddRing(Element& parent, float radius, Color colour);
CanvasImage& Icon(Element& parent, const SpritePtr& sprite, float x, float y, float w, float h, Color colour);
CanvasImage& HLine(Element& parent, float x, float y, float w, Color colour);
void Destroy(Element* element);
std::shared_ptr<Button> MakeButton(ZqUi& ui, Element& parent, Kind kind, float x, float y, float w, float h,
                                   std::string_view label, std::function<void()> click, int radius = 6,
                                   float fontSize = 13, SpritePtr glyph = nullptr, float glyphSize = 14);

/// A vertical scroll view and, with `withBar`, its bar beside it.
struct Scrolled {
    ScrollView* View = nullptr;
    Element* Content = nullptr;
    Element* Bar = nullptr;
    Element* Handle = nullptr;
};
Scrolled Scroll(Element& parent, std::string name, float x, float y, float w, float h, bool withBar);
void PlaceScroll(Scrolled& scroll, float y, float h);
void SetContentHeight(Scrolled& scroll, float h, bool toTop);

}  // namespace ZqBrand

}  // namespace zq
