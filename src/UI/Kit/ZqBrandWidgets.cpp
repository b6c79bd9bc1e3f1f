/*
 * Builds the modern look's labels, boxes, buttons and scroll areas out of canvas elements, using
 * the sprites and colours of ZqBrand. A button's mouse relay turns pointer events into hover and
 * pressed flags, and Paint derives the sprite and all tints from these flags and the button's
 * kind. A scroll area is a viewport with a content element and, if wanted, a bar beside it whose
 * BarFollower links handle and view in both directions. Its content starts with no height, so
 * SetContentHeight has to follow Scroll once the content is laid out. The fonts are looked up on
 * first use and shared by all text made here.
 */
#include "UI/Kit/ZqBrandWidgets.h"

#include "Engine/Canvas/CanvasSystem.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq::ZqBrand {
namespace {

struct Fonts {
    FontPtr BodyFont;
    FontPtr DisplayFont;
    bool Tried = false;
};

Fonts& Found() {
    static Fonts fonts;
    return fonts;
}

// Asks for one name at a time, so the order of the list is the order of preference. Null when the
// library has none of them.
FontPtr FirstOf(std::initializer_list<const char*> names) {
    FontLibrary& library = CanvasSystem::Current().Fonts();
    for (const char* name : names) {
        if (FontPtr font = library.Named({name})) return font;
    }
    return nullptr;
}

// Runs a copy, so that a click may give its button another action.
void Run(const std::function<void()>& action) {
    if (!action) return;
    // Assigning to a std::function destroys the closure it held, which without the copy could be
    // the one still running.
    const std::function<void()> copy = action;
    copy();
}

/// Keeps a bar's handle where the view is, and lets a press or drag on the bar move the view.
class BarFollower final : public Behaviour {
public:
    // The view is used directly only while connecting; later calls find it again through the
    // viewport's handle.
    BarFollower(Element& bar, ScrollView& view, Element& handle)
        : _bar(bar), _viewport(view.Viewport()), _handle(handle) {
        _scrolled = view.Scrolled.Connect([this](Vec2) { Follow(); });
        const auto drag = [this](PointerEvent& event) {
            ScrollView* view = View();
            const Vec2 local = _bar.ScreenToLocal(event.Position);
            const Rect rect = _bar.LocalRect();
            // y grows upwards here, so the bar's top gives 0 and its bottom 1: on a bar 200 high,
            // a press 50 below the top scrolls to 0.25. The position on the whole bar counts, not
            // the grip on the handle, so a press makes the view jump there.
            if (view && rect.Height > 0)
                view->SetNormalized({0, std::clamp((rect.Max().y - local.y) / rect.Height, 0.0f, 1.0f)});
        };
        bar.On().Press = drag;
        bar.On().Drag = drag;
        // The handle lights up while the pointer is over the bar.
        bar.On().Enter = [this](PointerEvent&) { Light(true); };
        bar.On().Exit = [this](PointerEvent&) { Light(false); };
    }

    void Light(bool on) {
        Element* handle = _handle.Get();
        CanvasImage* image = handle ? handle->As<CanvasImage>() : nullptr;
        // A repeated call must stop here, or a second Light(true) would save the lit tint as the
        // unlit one and the handle would stay bright.
        if (!image || on == _lit) return;
        _lit = on;
        if (on) _unlit = image->Tint();
        image->SetTint(on ? _unlit * HighlightTint : _unlit);
    }

    void Follow() {
        Element* handle = _handle.Get();
        ScrollView* view = View();
        if (!handle || !view) return;
        // Anchors are shares of the bar's height counted from the bottom. With a size of 0.25 and
        // the view scrolled halfway, top is 0.375 and the handle spans 0.375 to 0.625.
        const float size = std::clamp(_fraction, 0.08f, 1.0f);
        const float top = (1 - size) * view->Normalized().y;
        handle->SetAnchors({0, 1 - top - size}, {1, 1 - top});
        // Size and position are offsets on top of the anchors, so both go to zero and the anchors
        // alone place the handle.
        handle->SetSize(Vec2(0));
        handle->SetPosition(Vec2(0));
    }
    // The share of the content that the viewport shows. SetContentHeight writes it and must then
    // call Follow, because a changed height need not raise a scroll event.
    float _fraction = 1;

private:
    // The bar is the viewport's sibling, so a window may take the view away and keep the bar.
    ScrollView* View() const {
        Element* viewport = _viewport.Get();
        return viewport ? viewport->Get<ScrollView>() : nullptr;
    }

    static constexpr Color HighlightTint{1.25f, 1.25f, 1.25f, 1};

    Element& _bar;
    ElementHandle _viewport;
    ElementHandle _handle;
    // The tint to go back to; it means something only while _lit is set.
    Color _unlit;
    bool _lit = false;
    Subscription _scrolled;
};

}  // namespace

void LoadFonts(ZqUi* ui) {
    Fonts& fonts = Found();
    // Once a body font is known the search is over for the whole process. If even the fallback was
    // null, the next call searches again.
    if (fonts.Tried && fonts.BodyFont) return;
    fonts.Tried = true;
    fonts.BodyFont = FirstOf({"Segoe UI", "Segoe UI Variable Text", "Arial"});
    fonts.DisplayFont = FirstOf({"Bahnschrift", "Segoe UI Semibold", "Segoe UI"});
    FontPtr fallback = ZqLangUi::Sans();
    // Without a ui the language's sans font is the only fallback, and the fonts may stay null,
    // which Body and Display cover with the ui's own font.
    if (!fallback && ui) fallback = ui->Font();
    if (!fonts.BodyFont) fonts.BodyFont = fallback;
    if (!fonts.DisplayFont) fonts.DisplayFont = fonts.BodyFont;
}

FontPtr Body(ZqUi& ui) {
    LoadFonts(&ui);
    return Found().BodyFont ? Found().BodyFont : ui.Font();
}

FontPtr Display(ZqUi& ui) {
    LoadFonts(&ui);
    return Found().DisplayFont ? Found().DisplayFont : Body(ui);
}

zq::Label& Label(ZqUi& ui, Element& parent, std::string_view s, float x, float y, float w, float h, float size, Color c,
                 TextAnchor a, bool bold, bool display, bool wrap) {
    zq::Label& label = ui.Label(parent, s, x, y, w, h, a, c, size);
    // The style is changed after the label exists, so the settings not named here stay as ui.Label
    // chose them.
    TextStyle style = label.Style();
    style.Face = display ? Display(ui) : Body(ui);
    style.Size = size;
    style.Bold = bold;
    style.LineSpacing = 1;
    style.Wrap = wrap;
    style.TruncateHeight = wrap;
    label.SetStyle(style);
    return label;
}

// Measures in the body face, so the result does not fit a label made with display set when the two
// faces differ.
float TextWidth(ZqUi& ui, std::string_view s, float size, bool bold) {
    TextStyle style;
    style.Face = Body(ui);
    style.Size = size;
    style.Bold = bold;
    return MeasureText(CanvasSystem::Current().Fonts(), style, s).x;
}

void Fill(CanvasImage& image, SpritePtr sprite, Color colour) {
    image.SetSprite(std::move(sprite));
    image.SetKind(ImageKind::Sliced);
    image.SetTint(colour);
    image.SetEnabled(true);
}

CanvasImage& Box(Element& parent, std::string name, float x, float y, float w, float h, Color fill, float radius,
                 std::optional<Color> ring) {
    Element& rect = ZqUi::NewRect(std::move(name), parent, x, y, w, h);
    CanvasImage& image = rect.Show<CanvasImage>();
    Fill(image, Round(radius), fill);
    // Boxes, rings, icons and lines let the pointer through to what lies beneath. Whoever needs
    // events on a box turns HitTarget on again, as Scroll does for its bar.
    rect.HitTarget = false;
    if (ring) AddRing(rect, radius, *ring);
    return image;
}

CanvasImage& AddRing(Element& parent, float radius, Color colour) {
    Element& rect = parent.Add("ring");
    // Stretched over its parent, the ring follows every later change of the parent's size.
    rect.Stretch();
    CanvasImage& image = rect.Show<CanvasImage>();
    Fill(image, Ring(radius), colour);
    rect.HitTarget = false;
    return image;
}

CanvasImage& Icon(Element& parent, const SpritePtr& sprite, float x, float y, float w, float h, Color colour) {
    Element& rect = ZqUi::NewRect(sprite ? sprite->Name : "icon", parent, x, y, w, h);
    CanvasImage& image = rect.Show<CanvasImage>(sprite, colour);
    image.SetPreserveAspect(true);
    rect.HitTarget = false;
    return image;
}

CanvasImage& HLine(Element& parent, float x, float y, float w, Color colour) {
    Element& rect = ZqUi::NewRect("line", parent, x, y, w, 1);
    rect.HitTarget = false;
    return rect.Show<CanvasImage>(nullptr, colour);
}

// Does nothing for null or for an element without a parent.
void Destroy(Element* element) {
    if (element && element->Parent()) element->Destroy();
}

void Button::SetVisible(bool on) {
    if (Element* rect = Rect.Get(); rect && rect->ActiveSelf() != on) rect->SetActive(on);
}

// Runs the action from code under the same condition of being enabled, and also only while
// visible, but without the sound and the pressed look of a mouse click.
void Button::Press() {
    if (Enabled && Visible()) Run(Click);
}

void Button::Hover(bool on) {
    _hover = on;
    // A pointer that leaves while pressed may be released elsewhere, so the pressed look ends
    // here.
    if (!on) _down = false;
    Paint();
}

void Button::Down(bool on) {
    _down = on;
    Paint();
}

void Button::Paint() {
    // Rect is a handle and is tested before the plain pointers to the images and the label are
    // used, since those belong to its element.
    if (!Bg || !Rect) return;
    const Color white = Color::White;
    Color fill = Clear();
    Color ring = Line2();
    Color text = Ink();
    SpritePtr sprite = Round(float(Radius));
    switch (Kind) {
        case Kind::Primary:
            if (Enabled) {
                // Pressed is tested before hover, because the pointer is still over the button
                // while it is held down.
                const auto [top, bottom] = _down    ? std::pair{ZqUiKit::Hex("#d6b06a"), ZqUiKit::Hex("#a97f34")}
                                           : _hover ? std::pair{ZqUiKit::Hex("#f7da9a"), ZqUiKit::Hex("#d6a650")}
                                                    : std::pair{GoldTop(), GoldBottom()};
                sprite = Gradient(float(Radius), float(Height), top, bottom);
                // The gradient sprite carries its own colours, and a white tint leaves them as
                // they are. The other kinds tint the white rounded sprite instead.
                fill = white;
                ring = Color{1, 0.93f, 0.75f, _hover ? 0.55f : 0.35f};
                text = OnGold();
            } else {
                fill = Panel2();
                ring = Line2();
                text = Dim();
            }
            break;
        case Kind::Chip:
            // For a chip, selected wins over pressed and pressed over hover, so a selected chip
            // does not change its fill under the pointer.
            fill = Selected ? GoldSoft() : _down ? white.WithAlpha(0.08f) : _hover ? HoverFill() : Clear();
            ring = Selected ? Gold().WithAlpha(0.75f) : _hover ? Line2() * Color{1.35f, 1.35f, 1.35f, 1} : Line2();
            text = !Enabled ? Dim() : Selected ? Gold2() : _hover ? Ink() : Muted();
            break;
        case Kind::Icon:
            fill = !Enabled ? Clear() : _down ? white.WithAlpha(0.1f) : _hover ? white.WithAlpha(0.06f) : Clear();
            ring = Enabled && _hover ? Line2() : Clear();
            text = !Enabled ? Dim() : _hover ? Ink() : Muted();
            break;
        case Kind::Accent:
            if (!Enabled) {
                // A disabled accent is dimmed as the other kinds are, or it would still look like an offer.
                fill = Clear();
                ring = Line2();
                text = Dim();
                break;
            }
            fill = _down ? Cyan().WithAlpha(0.28f) : _hover ? Cyan().WithAlpha(0.22f) : CyanSoft();
            ring = Cyan().WithAlpha(0.55f);
            text = Cyan();
            break;
        case Kind::Ghost:
        // Any kind without a case of its own is painted as a ghost.
        default:
            fill = !Enabled ? Clear() : _down ? white.WithAlpha(0.08f) : _hover ? HoverFill() : white.WithAlpha(0.02f);
            ring = Enabled && _hover ? Gold() : Line2();
            text = Enabled ? Ink() : Dim();
            break;
    }
    Fill(*Bg, std::move(sprite), fill);
    // A kind that wants no outline gets a clear tint; the ring element itself stays, so the next
    // state can show it again.
    if (Ring) Ring->SetTint(ring.WithAlpha(std::clamp(ring.A, 0.0f, 1.0f)));
    if (Label) Label->SetTint(text);
    if (Glyph) Glyph->SetTint(text);
}

std::shared_ptr<Button> MakeButton(ZqUi& ui, Element& parent, Kind kind, float x, float y, float w, float h,
                                   std::string_view label, std::function<void()> click, int radius, float fontSize,
                                   SpritePtr glyph, float glyphSize) {
    auto button = std::make_shared<Button>();
    button->Kind = kind;
    button->Click = std::move(click);
    button->Radius = radius;
    // Kept for Paint, which draws the primary gradient at this height. A later resize of the
    // element does not update it.
    button->Height = int32_t(ZqUi::Round(h));
    Element& rect = ZqUi::NewRect("btn", parent, x, y, w, h);
    button->Rect = rect;
    button->Bg = &rect.Show<CanvasImage>();
    rect.HitTarget = true;
    button->Ring = &AddRing(rect, float(radius), Line2());
    if (glyph) {
        // A glyph alone is centred: 16 wide in a button of 40 it starts at 12. Beside a label it
        // starts 12 from the left edge.
        const float x0 = label.empty() ? (w - glyphSize) / 2 : 12;
        button->Glyph = &Icon(rect, glyph, x0, (h - glyphSize) / 2, glyphSize, glyphSize, Muted());
    }
    if (!label.empty()) {
        const bool strong = kind == Kind::Primary || kind == Kind::Accent;
        // The label spans the whole button and is centred in it, so a glyph does not shift the
        // text; the button must be wide enough for both.
        button->Label = &Label(ui, rect, label, 0, 0, w, h, fontSize, Ink(), TextAnchor::MiddleCenter, strong,
                               kind == Kind::Primary);
        button->Label->Owner()->Name = "label";
    }
    ZqUiMouse& mouse = ZqUiMouse::Of(rect);
    // The handlers can use a plain pointer, because the relay that stores them also holds the
    // button through its Tag.
    Button* self = button.get();
    // The window keeps the button; the rect's relay holds it too, so that neither outlives the other's use.
    mouse.Tag = button;
    mouse.Enter = [self](PointerEvent&) { self->Hover(true); };
    mouse.Exit = [self](PointerEvent&) { self->Hover(false); };
    mouse.Down = [self](PointerEvent&) {
        if (!self->Enabled) return;
        self->Down(true);
        ZqSound::Play(ZqUiKit::ClickSound, 1);
    };
    mouse.Left = [self](PointerEvent&) {
        // The pressed look is cleared first, even if the button was disabled since the press.
        // Nothing may touch self after Run, as the action may close the window and release the
        // button.
        self->Down(false);
        if (self->Enabled) Run(self->Click);
    };
    // Comes last, once background, ring, label and glyph are set, and replaces the provisional
    // colours they were made with.
    button->Paint();
    return button;
}

Scrolled Scroll(Element& parent, std::string name, float x, float y, float w, float h, bool withBar) {
    Element& viewport = ZqUi::NewRect(name, parent, x, y, w, h);
    viewport.Show<CanvasImage>(nullptr, Clear());
    Element& content = ZqUi::NewRect("content", viewport, 0, 0, w, 0);
    ScrollView& view = viewport.Attach<ScrollView>(content);
    view.Vertical = true;
    view.Horizontal = false;
    view.WheelStep = 36;
    Scrolled scroll{&view, &content, nullptr, nullptr};
    // Without a bar, Bar and Handle stay null, and SetContentHeight and PlaceScroll leave them
    // out.
    if (!withBar) return scroll;
    // The bar is a sibling of the viewport and lies outside its width, from x + w + 3 to x + w +
    // 8, so the caller has to leave that strip free.
    CanvasImage& bar = Box(parent, name + "_bar", x + w + 3, y, 5, h, Color::White.WithAlpha(0.04f), 2);
    Element& barRect = *bar.Owner();
    barRect.HitTarget = true;
    Element& area = barRect.Add("area");
    area.Stretch();
    Element& handle = area.Add("handle");
    handle.Stretch();
    Fill(handle.Show<CanvasImage>(), Round(2), ZqUiKit::Hex("#3a4864"));
    barRect.Attach<BarFollower>(view, handle);
    scroll.Bar = &barRect;
    scroll.Handle = &handle;
    return scroll;
}

void SetContentHeight(Scrolled& scroll, float h, bool toTop) {
    if (!scroll.View || !scroll.Content) return;
    scroll.Content->SetSize({scroll.Content->Layout().SizeDelta.x, h});
    Element& viewport = scroll.View->Viewport();
    // The layout is brought up to date before the height is read; if the viewport still has none,
    // its set size stands in.
    viewport.UpdateLayout();
    const float v = viewport.RectSize().y > 0 ? viewport.RectSize().y : viewport.Layout().SizeDelta.y;
    if (toTop) scroll.View->SetNormalized({0, 0});
    if (!scroll.Bar) return;
    // One unit of slack keeps rounding from showing a useless bar: in a viewport 300 high, content
    // of 301 hides it and 302 shows it.
    scroll.Bar->SetActive(h > v + 1);
    if (auto* follower = scroll.Bar->Get<BarFollower>()) {
        // 300 visible out of 1200 gives a handle of a quarter of the bar. The lower limit keeps it
        // large enough to see: 300 out of 6000 would be 0.05 and becomes 0.08.
        follower->_fraction = h > 0 ? std::clamp(v / h, 0.08f, 1.0f) : 1;
        follower->Follow();
    }
}

void PlaceScroll(Scrolled& scroll, float y, float h) {
    if (!scroll.View || !scroll.Content) return;
    Element& viewport = scroll.View->Viewport();
    const Vec2 at = viewport.Layout().Position;
    // y is given downwards from the top while layout positions grow upwards, hence the minus. The
    // bar gets the same y and height, so that it stays level with the viewport.
    viewport.SetPosition({at.x, -y});
    viewport.SetSize({viewport.Layout().SizeDelta.x, h});
    if (scroll.Bar) {
        scroll.Bar->SetPosition({scroll.Bar->Layout().Position.x, -y});
        scroll.Bar->SetSize({scroll.Bar->Layout().SizeDelta.x, h});
    }
    const float height = scroll.Content->Layout().SizeDelta.y;
    const float most = std::max(height - h, 0.0f);
    // A taller viewport leaves less to scroll. With content of 1000 and a new height of 400 the
    // limit is 600, so a view scrolled to 700 is pulled back and shows no gap below the content.
    if (scroll.Content->Layout().Position.y > most) scroll.Content->SetPosition({0, most});
    // The content's height is unchanged, but the bar's visibility and the handle's size depend on
    // the new viewport height; passing false keeps the scroll position.
    SetContentHeight(scroll, height, false);
}

}  // namespace zq::ZqBrand
