/*
 * Creates an overlay canvas and fills it with rects, images and texts placed from their parent's
 * top-left corner. Control starts in the constructor, which makes the canvas, loads a starting
 * font, sets the scale and registers with ZqLangUi, later asked for the language's font. Each
 * helper that makes an element goes through NewRect, and texts also pass through Style, which
 * decides their font and fitting. Parsed window layouts sit in one table shared by all instances.
 */
#include "UI/Kit/ZqUi.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "Base/Console.h"
#include "Base/NumberFormat.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/Money.h"
#include "UI/Kit/ZqLangUi.h"

namespace zq {

// Screen is taken from Canvas, so the class must keep declaring Canvas before it. Registration
// comes last, when the font and scale are already set.
ZqUi::ZqUi(ZqUiSkin& skin, std::string name, int sortOrder, std::string_view face)
    : Skin(skin),
      Canvas(CanvasSystem::Current().Create(std::move(name), sortOrder)),
      Screen(Canvas.Root()),
      OriginalFont(LoadFont(face)) {
    SetScale(MobileScale(CanvasSystem::Current().ScreenSize(), ZqPlatformPaths::IsMobile()));
    ZqLangUi::Register(*this);
}

ZqUi::~ZqUi() {
    ZqLangUi::Unregister(*this);
    // At shutdown the canvas system may be gone first, so Current() is asked for only while it
    // exists.
    if (CanvasSystem::Exists()) CanvasSystem::Current().Destroy(Canvas);
}

FontPtr ZqUi::Font() const {
    return ZqLangUi::FontFor(OriginalFont);
}

void ZqUi::SetScale(float scale) {
    // The lower bound also keeps zero away from SW and SH, which divide by the scale.
    _scale = std::clamp(scale, 0.5f, 4.0f);
    Canvas.SetScaler({.Mode = ScaleMode::ConstantPixel, .ScaleFactor = _scale});
}

float ZqUi::SW() const {
    const float width = Screen.RectSize().x;
    // While the root has no width yet, the pixel width over the scale stands in: 1280 pixels at
    // scale 2 give 640 units.
    return width > 0 ? width : float(CanvasSystem::Current().ScreenSize().x) / _scale;
}

float ZqUi::SH() const {
    const float height = Screen.RectSize().y;
    return height > 0 ? height : float(CanvasSystem::Current().ScreenSize().y) / _scale;
}

Element& ZqUi::NewRect(std::string name, Element& parent, float x, float y, float w, float h) {
    Element& rect = parent.Add(std::move(name));
    // Both anchors meet at the parent's top-left corner, so SizeDelta is the plain size. The
    // canvas counts y upward, hence the minus: y = 20 lands 20 units below the parent's top edge.
    rect.SetLayout(
        {.AnchorMin = {0, 1}, .AnchorMax = {0, 1}, .Pivot = {0, 1}, .Position = {x, -y}, .SizeDelta = {w, h}});
    return rect;
}

void ZqUi::Place(Element& rect, float x, float y) {
    rect.SetPosition({x, -y});
}

Path ZqUi::UiDir() {
    return ZqTables::DataDir() / "ui";
}

// The pointer leads into Defs, whose map nodes do not move when others are added, so it holds
// until its entry is removed or replaced. Null means that no usable layout was found.
const Json* ZqUi::LoadDef(std::string_view windowClass) {
    if (const auto found = Defs.find(windowClass); found != Defs.end())
        return found->second ? &*found->second : nullptr;
    std::optional<Json> definition;
    // The class names a file of the ui folder and nothing else.
    const std::optional<Path> file = Files::Confine(UiDir(), std::string(windowClass) + ".json");
    try {
        if (file && ZqFs::Exists(*file)) {
            Json json = MiniJson::Parse(ZqFs::ReadAllText(*file));
            if (json.IsObject()) definition = std::move(json);
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] ui layout {0}: {1}", windowClass, error.what());
    }
    // Failures are stored as well, so a missing or broken file is tried once and its warning is
    // not repeated for each window opened.
    const auto [entry, added] = Defs.emplace(std::string(windowClass), std::move(definition));
    return entry->second ? &*entry->second : nullptr;
}

// Taking the shorter side gives the same scale in portrait and landscape: 1080 by 2400 gives 1080
// / 640, about 1.69.
float ZqUi::MobileScale(Vec2i screen, bool phone) {
    if (!phone) return 1;
    return std::clamp(float(std::min(screen.x, screen.y)) / 640, 1.0f, 4.0f);
}

FontPtr ZqUi::LoadFont(std::string_view face) {
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    // On mobile the packaged font goes before the wanted face; when it is not found, the search
    // goes on as on other platforms.
    if (ZqPlatformPaths::IsMobile()) {
        if (FontPtr packaged = fonts.Named({"ZqSans"})) return packaged;
    }
    if (!face.empty()) {
        if (FontPtr system = fonts.Named({std::string(face), "MS Gothic", "Arial"})) return system;
    }
    return fonts.Default();
}

std::string ZqUi::FontFace(const Path& clientRoot) {
    try {
        const Path file = clientRoot / "System" / "font.ini";
        if (!ZqFs::Exists(file)) return "Arial";
        for (const std::string& line : ZqFs::ReadLines(file)) {
            const std::string_view trimmed = Trim(line);
            const size_t equals = trimmed.find('=');
            if (!StartsWithIgnoreCase(trimmed, "NAME") || equals == std::string_view::npos || equals < 1) continue;
            // The first matching line decides: NAME = "Arial" gives Arial without the quotes. An
            // empty value is returned as it is, and LoadFont then skips the search by face.
            return std::string(Trim(Trim(trimmed.substr(equals + 1)), "\""));
        }
    } catch (const std::exception&) {
        // Any fault gives the classic face.
    }
    return "Arial";
}

std::string ZqUi::Money(int64_t amount) {
    return zq::Money(amount);
}

Vec2 ZqUi::DigitFont(const ZqSpriteRef& strip) {
    if (strip == ZqSpriteRef(1, 7, 16)) return {27, 15};
    if (strip == ZqSpriteRef(1, 7, 4)) return {8, 11};
    return {7, 9};
}

float ZqUi::Round(float value) {
    // Halves go to the even neighbour, whatever rounding mode the rest of the program set.
    const float floor = std::floor(value);
    const float fraction = value - floor;
    if (fraction > 0.5f) return floor + 1;
    if (fraction < 0.5f) return floor;
    // 2.5 gives 2 and 3.5 gives 4. For a negative odd floor fmod yields -1, which is still not 0,
    // so -0.5 goes up to 0.
    return std::fmod(floor, 2.0f) == 0 ? floor : floor + 1;
}

// With sh 600, h 200 and floor 350 the centred top is 200, whose bottom at 400 is too low, so the
// result is (350 - 200) / 2 = 75. A window taller than the floor starts at 0.
float ZqUi::CentredAbove(float sh, float h, float floor) {
    const float y = std::max(0.0f, Round((sh - h) / 2));
    return y + h > floor ? std::max(0.0f, Round((floor - h) / 2)) : y;
}

Element& ZqUi::Sprite(Element& parent, const ZqSpriteRef& ref, float x, float y, float w, float h) {
    const SpritePtr sprite = ref.Valid() ? Skin.Get(ref) : nullptr;
    // With no sprite the natural size is zero, while a width or height given by the caller still
    // counts.
    const Vec2 size = sprite ? SpriteSize(ref) : Vec2(0);
    Element& rect = NewRect(ref.ToString(), parent, x, y, w < 0 ? size.x : w, h < 0 ? size.y : h);
    CanvasImage& image = rect.Show<CanvasImage>(sprite);
    // Without a sprite the image stays, disabled, so that code which sets one later finds it.
    image.SetEnabled(sprite != nullptr);
    rect.HitTarget = false;
    return rect;
}

zq::Label& ZqUi::Label(Element& parent, std::string_view text, float x, float y, float w, float h, TextAnchor alignment,
                       std::optional<Color> color, float px) {
    Element& rect = NewRect("Text", parent, x, y, w, h);
    zq::Label& label = rect.Show<zq::Label>();
    // Style replaces the whole style, white tint included, so the caller's colour must be set
    // after it.
    Style(label, px, alignment);
    if (color) label.SetTint(*color);
    label.SetText(text);
    return label;
}

zq::Label& ZqUi::RichLabel(Element& parent, std::string_view text, float x, float y, float w, float h,
                           TextAnchor alignment, std::optional<Color> color, float px) {
    zq::Label& label = Label(parent, text, x, y, w, h, alignment, color, px);
    TextStyle style = label.Style();
    style.Rich = true;
    label.SetStyle(style);
    return label;
}

CanvasImage& ZqUi::Box(Element& parent, float x, float y, float w, float h, Color fill, std::optional<Color> outline) {
    Element& rect = NewRect("Box", parent, x, y, w, h);
    CanvasImage& image = rect.Show<CanvasImage>(nullptr, fill);
    if (outline) image.SetEffects({{GraphicEffect::Shadow, *outline, {1, 1}}});
    return image;
}

Element& ZqUi::Backing(Element& window, float w, float h) {
    constexpr Color Panel{0.125f, 0.133f, 0.204f, 1};
    constexpr float Inset = 3;
    Element& backing = *Box(window, Inset, Inset, w - 2 * Inset, h - 2 * Inset, Panel).Owner();
    backing.Name = "backing";
    // Going first among the siblings puts the panel beneath the window's content even when that
    // was added earlier.
    backing.SetAsFirstSibling();
    return backing;
}

void ZqUi::Style(zq::Label& text, float px, TextAnchor alignment) {
    TextStyle style;
    style.Face = Font();
    style.Size = px;
    style.Alignment = alignment;
    style.Tint = Color::White;
    // Texts from servers and players land here too, so tags stay text unless a caller asks for them.
    style.Rich = false;
    text.SetStyle(style);
    if (Element* owner = text.Owner()) {
        owner->HitTarget = false;
        ZqTextFit::Init(*owner, px);
    }
}

// Child k of the rect shows character k, so the rect should hold nothing but these cells. Surplus
// cells are hidden and kept: going from "1000" to "999" hides the fourth, and a longer text later
// shows it again.
void ZqUi::DrawDigits(Element& rect, const ZqSpriteRef& strip, Vec2 glyph, std::string_view text,
                      std::string_view alignment) {
    const auto n = float(text.size());
    const float total = n * glyph.x;
    // Centre and right alignment need the rect's present size, so the layout is brought up to date
    // before it is read.
    rect.UpdateLayout();
    const Vec2 size = rect.RectSize();
    const float x0 = alignment == "center" ? (size.x - total) * 0.5f : alignment == "right" ? size.x - total : 0;
    const float y = Round((size.y - glyph.y) * 0.5f);
    // The child count is read anew on each pass, but cells are added only while k is below the
    // text's length, so the loop still ends.
    for (size_t k = 0; k < std::max(rect.ChildCount(), text.size()); ++k) {
        Element& cell = k < rect.ChildCount() ? rect.Child(k) : NewRect("g", rect, 0, 0, glyph.x, glyph.y);
        CanvasImage* image = cell.As<CanvasImage>();
        if (!image) image = &cell.Show<CanvasImage>();
        cell.HitTarget = false;
        if (k >= text.size()) {
            cell.SetActive(false);
            continue;
        }
        size_t index = DigitGlyphs.find(text[k]);
        // A strip cut for the older seventeen glyphs has no minus: its M stands in for it there.
        if (text[k] == '-' && Skin.Size(strip.Pack, strip.Group, strip.Frame).x < float(index + 1) * glyph.x)
            index = DigitGlyphs.find('M');
        // An unknown character leaves a gap, since positions follow k: in "1,234" the comma's cell
        // stays blank and the 2 keeps its third place.
        if (index == std::string_view::npos) {
            cell.SetActive(false);
            continue;
        }
        const SpritePtr sprite =
            Skin.Sub(strip.Pack, strip.Group, strip.Frame, float(index) * glyph.x, 0, glyph.x, glyph.y);
        image->SetSprite(sprite);
        cell.SetActive(sprite != nullptr);
        cell.SetLayout({.AnchorMin = {0, 1},
                        .AnchorMax = {0, 1},
                        .Pivot = {0, 1},
                        .Position = {Round(x0 + float(k) * glyph.x), -y},
                        .SizeDelta = glyph});
    }
}

void ZqUi::ApplyLanguageFont() {
    const FontPtr font = Font();
    const FontPtr sans = ZqLangUi::Sans();
    const auto walk = [&](auto& self, Element& element) -> void {
        if (zq::Label* label = element.As<zq::Label>()) {
            const FontPtr& current = label->Style().Face;
            // Labels given some other face keep it. Testing sans first stops a label without a
            // face from matching a null sans font.
            if (current == OriginalFont || (sans && current == sans)) label->SetFont(font);
        }
        for (size_t i = 0; i < element.ChildCount(); ++i)
            self(self, element.Child(i));
    };
    walk(walk, Screen);
}

}  // namespace zq
