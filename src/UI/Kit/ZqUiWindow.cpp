/*
 * Builds one window from a layout definition and gives its elements rects, pictures, texts and
 * pointer handlers on demand. The constructor indexes the definition's elements by id; after that
 * nearly every call goes through Rect, which places a rect from RectOf on first use and remembers
 * it by id and copy. The drawing methods then find or add an image or label on that rect, so
 * repeated calls update the same graphic. Positions written as formulas are worked out against the
 * window's size at the moment the rect is made.
 */
#include "UI/Kit/ZqUiWindow.h"

#include <cmath>

#include "Base/Text.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

// Copy 0 keeps the bare id and later copies get a suffix: copy 2 of "slot" is named "slot_2".
std::string NameOf(std::string_view id, int copy) {
    return copy == 0 ? std::string(id) : std::string(id) + "_" + std::to_string(copy);
}

// Returns a copy, so the window's element pointers lead into its own Def. An unknown class gives
// an empty object instead of an error.
Json DefinitionOf(std::string_view windowClass) {
    const Json* found = ZqUi::LoadDef(windowClass);
    return found ? *found : Json::Object();
}

}  // namespace

ZqUiWindow::ZqUiWindow(ZqUi& ui, std::string windowClass, Element& parent, Vec2 size, bool automaticSprites)
    : Ui(ui),
      Class(std::move(windowClass)),
      Def(DefinitionOf(Class)),
      Root(ZqUi::NewRect(Class, parent, 0, 0, size.x, size.y)) {
    for (const Json& element : Def["elements"].Items()) {
        if (!element.Has("id")) continue;
        const std::string id = element["id"].ToStr();
        // The first element with a given id wins. A later duplicate is refused by emplace and so
        // stays out of the order list too.
        if (_elements.emplace(id, &element).second) _order.push_back(id);
    }
    if (!automaticSprites) return;
    for (const std::string& id : _order) {
        const Json& element = *_elements.at(id);
        // Only copy 0 is drawn here. Formula rects are left out, because a rect made now would be
        // fixed at the present window size.
        if (element.Str("type") == "sprite" && SpriteOf(id).Valid() && !HasFormulaRect(element)) Sprite(id, 0);
    }
}

const Json* ZqUiWindow::El(std::string_view id) const {
    const auto found = _elements.find(id);
    return found == _elements.end() ? nullptr : found->second;
}

std::vector<std::string> ZqUiWindow::Ids() const {
    return _order;
}

// How many copies the definition asks for: cols times rows for a grid, n for a repeat, otherwise
// 1. An unknown id also counts as 1, and zero or negative numbers are raised to 1.
int ZqUiWindow::Count(std::string_view id) const {
    const Json* element = El(id);
    if (!element) return 1;
    if (const Json* grid = element->Obj("grid")) {
        return std::max(1, grid->Int("cols", 1)) * std::max(1, grid->Int("rows", 1));
    }
    if (const Json* repeat = element->Obj("repeat")) return std::max(1, repeat->Int("n", 1));
    return 1;
}

// A string that parses as a number, such as "20", is not a formula; "w-20" is.
bool ZqUiWindow::HasFormulaRect(const Json& element) {
    for (const Json& entry : element["rect"].Items()) {
        if (entry.IsString() && !ParseFloat(entry.ToStr())) return true;
    }
    return false;
}

// Accepts a number, a numeric string, or w or h with an optional offset. In a window 300 wide, "w"
// gives 300 and "w-20" gives 280. Any other form, such as "w*2", gives the fallback.
float ZqUiWindow::WinRel(const Json& entry, float fallback) const {
    if (entry.IsNumber() || entry.IsBool()) return entry.ToFloat(fallback);
    if (!entry.IsString()) return fallback;
    // Blanks are dropped first, so "w - 20" reads the same as "w-20".
    std::string text;
    for (const char c : entry.ToStr()) {
        if (!IsWhiteSpace(char32_t(uint8_t(c)))) text += c;
    }
    if (const auto plain = ParseFloat(text)) return *plain;
    if (text.empty() || (text[0] != 'w' && text[0] != 'h')) return fallback;
    const float base = text[0] == 'w' ? Size().x : Size().y;
    if (text.size() == 1) return base;
    if (text[1] == '-' || text[1] == '+') {
        if (const auto offset = ParseFloat(std::string_view(text).substr(2))) {
            return text[1] == '-' ? base - *offset : base + *offset;
        }
    }
    return fallback;
}

ZqSpriteRef ZqUiWindow::SpriteOf(std::string_view id, std::optional<std::string_view> state) const {
    const Json* element = El(id);
    if (!element) return ZqSpriteRef::Invalid();
    // A state the element doesn't define falls through to its base sprite, so asking for a missing
    // "hover" still yields the normal picture.
    if (state) {
        if (const Json* states = element->Obj("states"); states && states->Has(*state)) {
            return ZqSpriteRef::From((*states)[*state]);
        }
    }
    return ZqSpriteRef::From((*element)["sprite"]);
}

Vec4 ZqUiWindow::RectOf(std::string_view id, int copy) const {
    const Json* element = El(id);
    if (!element) return Vec4(0);
    const Json& rect = (*element)["rect"];
    const auto entry = [&](size_t index, float fallback) {
        return index < rect.Size() ? WinRel(rect[index], fallback) : fallback;
    };
    float x = entry(0, 0);
    float y = entry(1, 0);
    // -1 marks a missing size. A formula that comes out negative is treated alike, and both take
    // the sprite's own size below.
    float w = entry(2, -1);
    float h = entry(3, -1);
    if (rect.Size() < 4 || w < 0 || h < 0) {
        const Vec2 size = const_cast<ZqUi&>(Ui).SpriteSize(SpriteOf(id));
        if (w < 0) w = size.x;
        if (h < 0) h = size.y;
    }
    if (const Json* grid = element->Obj("grid")) {
        // Copies fill a grid row by row. With 4 columns, copy 6 lands in column 2 of row 1, so it
        // moves by 2 * dx and 1 * dy. The copy is not checked against Count.
        const int cols = std::max(1, grid->Int("cols", 1));
        x += grid->Float("dx", 0) * float(copy % cols);
        y += grid->Float("dy", 0) * float(copy / cols);
    } else if (const Json* repeat = element->Obj("repeat")) {
        x += float(copy) * repeat->Float("dx", 0);
        y += float(copy) * repeat->Float("dy", 0);
    }
    return {x, y, w, h};
}

// The position is computed only when the rect is made, so a later SetSize leaves existing rects
// where they are. If the remembered element is gone, its handle gives null and a new rect takes
// its place in the map.
Element& ZqUiWindow::Rect(std::string_view id, int copy) {
    if (const auto found = _made.find(std::pair(id, copy)); found != _made.end()) {
        if (Element* made = found->second.Get()) return *made;
    }
    const Vec4 at = RectOf(id, copy);
    Element& rect = ZqUi::NewRect(NameOf(id, copy), Root, at.x, at.y, at.z, at.w);
    _made[std::pair(std::string(id), copy)] = rect;
    return rect;
}

// Looks without creating, unlike Rect. A handle whose element is gone counts as no rect.
bool ZqUiWindow::HasRect(std::string_view id, int copy) const {
    const auto found = _made.find(std::pair(id, copy));
    return found != _made.end() && found->second;
}

// Finds the image that stands for a rect. If the rect already shows another kind of graphic, such
// as a label, the picture goes into a child named "img" so that the graphic is kept; later calls
// find that child by its name.
CanvasImage& ZqUiWindow::ImageOf(Element& rect) {
    if (CanvasImage* own = rect.As<CanvasImage>()) return *own;
    if (rect.GetGraphic()) {
        if (Element* below = rect.Find("img"); below && below->As<CanvasImage>()) return *below->As<CanvasImage>();
        rect.UpdateLayout();
        Element& below = ZqUi::NewRect("img", rect, 0, 0, rect.RectSize().x, rect.RectSize().y);
        // As first sibling the picture stays beneath the rect's other children.
        below.SetAsFirstSibling();
        return below.Show<CanvasImage>();
    }
    return rect.Show<CanvasImage>();
}

CanvasImage& ZqUiWindow::SetSprite(std::string_view id, const ZqSpriteRef& ref, int copy) {
    Element& rect = Rect(id, copy);
    CanvasImage& image = ImageOf(rect);
    const SpritePtr sprite = ref.Valid() ? Ui.Skin.Get(ref) : nullptr;
    image.SetSprite(sprite);
    // With no sprite the image is switched off, so an invalid reference or missing art draws
    // nothing.
    image.SetEnabled(sprite != nullptr);
    Element& owner = *image.Owner();
    // Recomputed on each sprite change: a picture takes the pointer only if it carries a drag or
    // mouse handler, and a plain one does not.
    owner.HitTarget = IsDragHandle(owner) || owner.Get<ZqUiMouse>() != nullptr;
    return image;
}

CanvasImage& ZqUiWindow::Sprite(std::string_view id, int copy, std::optional<std::string_view> state) {
    return SetSprite(id, SpriteOf(id, state), copy);
}

TextAnchor ZqUiWindow::AlignOf(std::string_view id) const {
    const Json* element = El(id);
    const std::string align = element ? (*element)["text"].Str("align") : "";
    if (align == "center") return TextAnchor::MiddleCenter;
    if (align == "right") return TextAnchor::MiddleRight;
    return TextAnchor::MiddleLeft;
}

// Size, alignment and the definition's colour are applied only when the label is first made, so px
// and alignment have no effect on later calls. An explicit color is applied each time and
// overrides the definition's.
zq::Label& ZqUiWindow::Text(std::string_view id, std::string_view text, int copy, std::optional<Color> color,
                            std::optional<TextAnchor> alignment, float px) {
    Element& rect = Rect(id, copy);
    zq::Label* label = rect.As<zq::Label>();
    if (!label) {
        if (Element* child = rect.Find("label")) label = child->As<zq::Label>();
    }
    if (!label) {
        Element* holder = &rect;
        if (rect.GetGraphic()) {
            rect.UpdateLayout();
            // The rect's own graphic is kept by giving the text a child rect of the same size. The
            // name "label" is what the lookup above searches for on the next call.
            holder = &ZqUi::NewRect("label", rect, 0, 0, rect.RectSize().x, rect.RectSize().y);
        }
        label = &holder->Show<zq::Label>();
        Ui.Style(*label, px < 1 ? 12 : px, alignment.value_or(AlignOf(id)));
        if (const Json* element = El(id); element && (*element)["text"].Has("color")) {
            std::string html = (*element)["text"].Str("color");
            // Colours may be written without the leading mark: "ffcc00" becomes "#ffcc00". Lengths
            // 7 and 9 are taken as already complete.
            if (html.size() != 7 && html.size() != 9) html = "#" + std::string(TrimStart(html, "#"));
            if (const auto parsed = Color::Parse(html)) label->SetTint(*parsed);
        }
    }
    if (color) label->SetTint(*color);
    if (label->Text() != text) label->SetText(text);
    return *label;
}

void ZqUiWindow::Digits(std::string_view id, std::string_view text, int copy,
                        std::optional<std::string_view> alignment) {
    const ZqSpriteRef strip = SpriteOf(id);
    const Json* element = El(id);
    const std::string fromDef = element ? (*element)["text"].Str("align") : "";
    // The caller's alignment comes first, then the definition's, then left.
    const std::string align = alignment ? std::string(*alignment) : fromDef.empty() ? "left" : fromDef;
    Ui.DrawDigits(Rect(id, copy), strip, ZqUi::DigitFont(strip), text, align);
}

void ZqUiWindow::Gauge(std::string_view id, float ratio, int copy, bool vertical, bool fromEnd) {
    CanvasImage& image = Sprite(id, copy);
    image.SetKind(ImageKind::Filled);
    // NaN needs its own test because clamp would pass it through. A ratio of 1.3 fills the gauge
    // completely.
    const float amount = std::isnan(ratio) ? 0 : std::clamp(ratio, 0.0f, 1.0f);
    image.SetFill(
        {.Method = vertical ? FillMethod::Vertical : FillMethod::Horizontal, .Amount = amount, .Reversed = fromEnd});
}

ZqUiMouse& ZqUiWindow::Mouse(std::string_view id, int copy) {
    Element& rect = Rect(id, copy);
    // A rect with no graphic gets a fully clear image, so it can take the pointer without showing
    // anything.
    if (!rect.GetGraphic()) rect.Show<CanvasImage>(nullptr, Color::Clear);
    rect.HitTarget = true;
    return ZqUiMouse::Of(rect);
}

// The three pictures are looked up once, here, so a sprite set later through SetSprite is replaced
// at the next pointer event. The handlers keep plain pointers to Ui and the image, both of which
// must outlive them. Calling this again for the same id and copy replaces the handlers.
ZqUiMouse& ZqUiWindow::Button(std::string_view id, std::function<void()> click, int copy, std::string_view hover,
                              std::string_view down) {
    CanvasImage& image = Sprite(id, copy);
    Element& rect = *image.Owner();
    rect.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(rect);
    const ZqSpriteRef normal = SpriteOf(id);
    const ZqSpriteRef hovered = SpriteOf(id, hover);
    const ZqSpriteRef pressed = SpriteOf(id, down);
    ZqUi* ui = &Ui;
    CanvasImage* shown = &image;
    const auto show = [ui, shown](const ZqSpriteRef& ref) {
        // If the art can't be found, the picture already shown stays.
        if (SpritePtr sprite = ui->Skin.Get(ref)) shown->SetSprite(std::move(sprite));
    };
    mouse.Enter = [show, hovered](PointerEvent&) {
        if (hovered.Valid()) show(hovered);
    };
    mouse.Exit = [show, normal](PointerEvent&) { show(normal); };
    mouse.Down = [show, pressed](PointerEvent&) {
        if (pressed.Valid()) show(pressed);
    };
    // The picture is settled before click runs, so the handler doesn't touch the image after the
    // callback.
    mouse.Left = [show, normal, hovered, click = std::move(click)](PointerEvent&) {
        show(hovered.Valid() ? hovered : normal);
        if (click) click();
    };
    return mouse;
}

// May be called again for the same handle: the existing drag component is reused, and its window
// and callback are replaced. Omitting moved clears an earlier callback.
void ZqUiWindow::DragBy(Element& handle, std::function<void()> moved) {
    if (!handle.GetGraphic()) handle.Show<CanvasImage>(nullptr, Color::Clear);
    handle.HitTarget = true;
    ZqUiDrag* drag = handle.Get<ZqUiDrag>();
    if (!drag) drag = &handle.Attach<ZqUiDrag>(Root);
    drag->Window = Root;
    drag->Moved = std::move(moved);
    Element* root = &Root;
    // Moves the window to the end of its siblings, in front of the others under the same parent.
    drag->Focused = [root] { root->SetAsLastSibling(); };
}

void ZqUiWindow::Show(std::string_view id, bool on, int copy) {
    // Hiding an element that has no rect yet creates it first, so the hidden state is kept for
    // later calls.
    Element& rect = Rect(id, copy);
    if (rect.ActiveSelf() != on) rect.SetActive(on);
}

void ZqUiWindow::SetVisible(bool on) {
    if (Root.ActiveSelf() != on) Root.SetActive(on);
}

void ZqUiWindow::SetPos(Vec2 position) {
    // Both coordinates are rounded, so Pos can return slightly different values from those passed
    // in.
    ZqUi::Place(Root, ZqUi::Round(position.x), ZqUi::Round(position.y));
}

}  // namespace zq
