#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Json.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {

/// One overlay UI: its canvas with the scale rule, its skin and font, and the helpers with which every window makes
/// rects, images, labels and boxes from its parent's top-left corner, y down, in UI units. Its owner keeps it; the
/// canvas goes with it.
class ZqUi {
public:
    static constexpr float FontPx = 12;
    static constexpr std::string_view DigitGlyphs = "0123456789%./:APM-";

    ZqUiSkin& Skin;
    zq::Canvas& Canvas;
    Element& Screen;
    FontPtr OriginalFont;

    /// Every layout definition read so far, failures too, by window class.
    static inline std::map<std::string, std::optional<Json>, std::less<>> Defs;

    ZqUi(ZqUiSkin& skin, std::string name, int sortOrder, std::string_view face);
    ZqUi(const ZqUi&) = delete;
    ZqUi& operator=(const ZqUi&) = delete;
    ~ZqUi();

    /// The font for new texts: the language's font for the current UI language.
    FontPtr Font() const;
    float Scale() const { return _scale; }
    /// Clamped to 0.5..4.
    void SetScale(float scale);
    /// The screen in UI units.
    float SW() const;
    float SH() const;

    // Static helpers.

    /// A rect under the parent at (x, y) from its top-left corner, y down.
    static Element& NewRect(std::string name, Element& parent, float x, float y, float w, float h);
    /// The element's behaviour of that type, added when it has none.
    template <class B>
    static B& Ensure(Element& element) {
        if (B* found = element.Get<B>()) return *found;
        return element.Attach<B>();
    }
    /// Moves a rect made by `NewRect` to (x, y), y down.
    static void Place(Element& rect, float x, float y);
    /// Shows or hides the element; nothing without one.
    static void Show(Element* element, bool on) {
        if (element) element->SetActive(on);
    }
    static void Show(const ElementHandle& handle, bool on) { Show(handle.Get(), on); }
    static const Json* LoadDef(std::string_view windowClass);
    static Path UiDir();
    /// 1 off the phone; on it the screen's shorter side over 640, within 1..4.
    static float MobileScale(Vec2i screen, bool phone);
    static FontPtr LoadFont(std::string_view face);
    static std::string FontFace(const Path& clientRoot);
    /// "1,234,567".
    static std::string Money(int64_t amount);
    static Vec2 DigitFont(const ZqSpriteRef& strip);
    /// To the nearest whole unit, halves to the even neighbour.
    static float Round(float value);
    /// The top of a window of h centred on a screen of sh; where it would reach below `floor`, centred in the room
    /// above it instead, and never above the top.
    static float CentredAbove(float sh, float h, float floor);

    // Instance helpers.

    /// An image of the skin sprite, named by the reference; a size below 0 takes the sprite's. It takes no hits.
    Element& Sprite(Element& parent, const ZqSpriteRef& ref, float x, float y, float w = -1, float h = -1);
    /// A text shown as it stands: names and texts of other people and servers go in here.
    zq::Label& Label(Element& parent, std::string_view text, float x, float y, float w, float h,
                     TextAnchor alignment = TextAnchor::MiddleLeft, std::optional<Color> color = std::nullopt,
                     float px = FontPx);
    /// The same for the client's own texts that carry colour, size, bold and italic tags.
    zq::Label& RichLabel(Element& parent, std::string_view text, float x, float y, float w, float h,
                         TextAnchor alignment = TextAnchor::MiddleLeft, std::optional<Color> color = std::nullopt,
                         float px = FontPx);
    /// A filled rect that takes no hits, with an outline one unit right and down when given a colour.
    CanvasImage& Box(Element& parent, float x, float y, float w, float h, Color fill,
                     std::optional<Color> outline = std::nullopt);
    /// An opaque panel under everything else of a window of w by h, a few units inside its edge, so that the world
    /// never shows through the window's art; named "backing".
    Element& Backing(Element& window, float w, float h);
    /// The UI's font at that size, white, not wrapping, fitted to its width.
    void Style(zq::Label& text, float px, TextAnchor alignment);
    Vec2 SpriteSize(const ZqSpriteRef& ref) {
        return ref.Valid() ? Skin.Size(ref.Pack, ref.Group, ref.Frame) : Vec2(0);
    }
    /// Draws the text with the glyphs of a digit strip, reusing the glyph images below the rect.
    void DrawDigits(Element& rect, const ZqSpriteRef& strip, Vec2 glyph, std::string_view text,
                    std::string_view alignment = "");
    /// Gives every text of this UI that uses the UI's starting font or the sans font the language's font.
    void ApplyLanguageFont();

private:
    float _scale = 1;
    Subscription _languageChanged;
};

}  // namespace zq
