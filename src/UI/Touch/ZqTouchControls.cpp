/*
 * Builds, places and refreshes the touch overlay: buttons, stick, dragged icon, revive prompt and
 * tracker handle, on two canvases whose unit is one millimetre. The constructor creates the
 * elements and reads the stored layout, but places nothing; UpdateScreen supplies the screen and
 * safe area and places the buttons. Refresh then pulls icons, cooldowns and counts through the
 * optional callbacks in _sources. Hit tests take pixels and compare in millimetres. Buttons
 * remember their control as an index into Layout.Controls, so Refresh checks those indices before
 * it reads through them.
 */
#include "UI/Touch/ZqTouchControls.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Settings.h"
#include "UI/Touch/ZqHaptic.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"
#include "UI/Touch/ZqTouchTutorial.h"

namespace zq {

namespace {

// This order carries over to ButtonIds and the buttons built from it, and so decides which button
// wins a tie in HitButton.
constexpr std::array<std::string_view, 9> Singles{"attack", "target", "enemy",  "loot",  "menu",
                                                  "lock",   "pot_hp", "pot_fp", "pot_sp"};
// PotionIds and PotionNames share one index, the kind that PotionOf returns and that
// _sources.Potion receives.
constexpr std::string_view PotionIds[] = {"pot_hp", "pot_fp", "pot_sp"};
constexpr std::string_view PotionNames[] = {"HP", "FP", "SP"};

int PotionOf(std::string_view id) {
    for (int kind = 0; kind < 3; ++kind)
        if (id == PotionIds[kind]) return kind;
    return -1;
}

// Accepts the prefix followed by digits to the very end, and gives -1 for anything else. With the
// prefix "slot", "slot7" gives 7, while "slot", "slot7x", "slot-1" and a number too large for an
// int give -1.
int NumberAfter(std::string_view id, std::string_view prefix) {
    if (!id.starts_with(prefix)) return -1;
    int n = -1;
    const char* end = id.data() + id.size();
    const auto [at, error] = std::from_chars(id.data() + prefix.size(), end, n);
    return error == std::errc() && at == end && n >= 0 ? n : -1;
}

/// Font sizes are whole; halves go to the even one.
float Even(float x) {
    return std::nearbyint(x);
}

Color WithAlpha(Color c, float a) {
    c.A = a;
    return c;
}

}  // namespace

// Built once, on the first call. The constructor makes one button per id in this order, so a
// position here is also the index that IndexOf and HitButton return.
const std::vector<std::string>& ZqTouchControls::ButtonIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> all(Singles.begin(), Singles.end());
        for (int i = 0; i < 10; ++i)
            all.push_back(ZqTouchLayout::Slot(i));
        for (int i = 0; i < ZqTouchLayout::BarCount; ++i)
            all.push_back(ZqTouchLayout::BarSlot(i));
        return all;
    }();
    return ids;
}

int ZqTouchControls::SlotOf(std::string_view id) {
    return NumberAfter(id, "slot");
}

int ZqTouchControls::BarOf(std::string_view id) {
    return id.size() >= 4 ? NumberAfter(id, "bar") : -1;
}

bool ZqTouchControls::Glyph(std::string_view id) {
    return id == "target" || id == "enemy" || id == "loot" || id == "menu" || id == "lock";
}

// The extra bar shows the page after the current one, and the last of the five wraps to the first:
// page 4 gives 0. Without a known page the result is 1, which matches LinkOf taking the current
// page as 0.
int ZqTouchControls::BarPage() const {
    const std::optional<int> page = _sources.LinkPage ? _sources.LinkPage() : std::nullopt;
    return page ? (*page + 1) % 5 : 1;
}

// Maps a button to its link number, ten to a page, or -1 when the button has no link. On page 2,
// "slot3" is link 23 and "bar3" is link 33; on page 4, "bar3" wraps round to link 3.
int ZqTouchControls::LinkOf(std::string_view id) const {
    if (const int n = SlotOf(id); n >= 0) {
        const std::optional<int> page = _sources.LinkPage ? _sources.LinkPage() : std::nullopt;
        return n + 10 * page.value_or(0);
    }
    if (const int n = BarOf(id); n >= 0) return n + 10 * BarPage();
    return -1;
}

// Both parts count from 1 for display: page 1 and index 0 read "2-1".
std::string ZqTouchControls::BarLabel(int index) const {
    return std::to_string(BarPage() + 1) + "-" + std::to_string(index + 1);
}

// Slots, bar slots and potions get an empty name here; their captions come from their numbers or
// from PotionNames.
std::string ZqTouchControls::ButtonName(std::string_view id) {
    if (id == "attack") return ZqLang::T(906508, "Attack");
    if (id == "target") return ZqLang::T(906509, "Next");
    if (id == "enemy") return ZqLang::T(906510, "Enemy");
    if (id == "loot") return ZqLang::T(906511, "Loot");
    if (id == "menu") return ZqLang::T(906512, "Menu");
    if (id == "lock") return ZqLang::T(906616, "Lock");
    return {};
}

// A density of zero or less counts as unknown. The constructor divides the result by 25.4 to get
// pixels per millimetre, so the phone fallback of 400 gives about 15.7.
float ZqTouchControls::DpiOr(float reported, bool phone) {
    return reported > 0 ? reported : phone ? 400.0f : 96.0f;
}

ZqTouchControls::ZqTouchControls(CanvasSystem& canvases, float dpi, bool phone, FontPtr font, Sources sources)
    : _canvases(canvases),
      _phone(phone),
      _ppm(DpiOr(dpi, phone) / 25.4f),
      _font(std::move(font)),
      _sources(std::move(sources)),
      _art(ZqTouchArt::Make()) {
    SlotLock = Settings::Current().GetInt(SlotLockPref, 1) != 0;
    // Scaling both canvases by pixels per millimetre lets sizes and positions further down be
    // written directly in millimetres.
    for (Canvas** canvas : {&_canvas, &_top}) {
        *canvas = &_canvases.Create(canvas == &_canvas ? "ZqTouch" : "ZqTouchTop",
                                    canvas == &_canvas ? SortOrder : TopSortOrder);
        (*canvas)->SetScaler({.Mode = ScaleMode::ConstantPixel, .ScaleFactor = _ppm});
    }
    BuildButtons();
    BuildStick();
    BuildGhost();
    BuildRevive();
    BuildTrackerHandle();
    // A stored name that is not among the known profiles falls back to "farm", so that _profile
    // always yields a known preference key.
    const std::string saved = Settings::Current().GetString(ZqTouchLayout::ProfilePref, "farm");
    _profile = std::ranges::find(ZqTouchLayout::Profiles, saved) != ZqTouchLayout::Profiles.end() ? saved : "farm";
    LoadLayout();
    // The editor and the tutorial are handed this object, so they are created last, when the
    // elements and the layout exist.
    _editor = std::make_unique<ZqTouchLayoutEditor>(*this);
    _tutorial = std::make_unique<ZqTouchTutorial>(*this);
}

ZqTouchControls::~ZqTouchControls() {
    // Both were given a reference to this object, so they go first, while its canvases still
    // exist.
    _tutorial.reset();
    _editor.reset();
    _canvases.Destroy(*_canvas);
    _canvases.Destroy(*_top);
}

float ZqTouchControls::Mm(Vec2 a, Vec2 b) const {
    return glm::length(a - b) / _ppm;
}

// Anchored to the parent's lower left corner with the pivot in the middle, so a position is the
// element's centre in millimetres from that corner. Hits are not blocked, because touches are
// matched by this class's own distance tests.
Element& ZqTouchControls::NewRect(std::string name, Element& parent) {
    Element& rect = parent.Add(std::move(name));
    rect.SetAnchors(Vec2(0), Vec2(0));
    rect.SetPivot(Vec2(0.5f));
    rect.BlocksHits = false;
    return rect;
}

CanvasImage& ZqTouchControls::NewImage(std::string name, Element& parent, SpritePtr sprite, Color colour) {
    return NewRect(std::move(name), parent).Show<CanvasImage>(std::move(sprite), colour);
}

// Makes the element a centred fraction k of its parent through anchors alone, so it follows when
// PlaceButtons resizes the button. For k = 0.56 the anchors are 0.22 and 0.78.
void ZqTouchControls::Stretch(Element& rect, float k) {
    RectLayout layout = rect.Layout();
    layout.AnchorMin = Vec2(0.5f - k / 2);
    layout.AnchorMax = Vec2(0.5f + k / 2);
    layout.SizeDelta = Vec2(0);
    layout.Position = Vec2(0);
    rect.SetLayout(layout);
}

Label& ZqTouchControls::NewText(std::string name, Element& parent, float mm, float boxW, float boxH) {
    Element& rect = parent.Add(std::move(name));
    rect.BlocksHits = false;
    // Laid out at ten times its size and shrunk, for sharp glyphs.
    rect.SetSize({10 * boxW, 10 * boxH});
    rect.SetScale(Vec2(0.1f));
    // The size carries the same factor of ten as the box: 2.2 mm becomes 22. It never drops below
    // 1.
    TextStyle style{.Face = _font, .Size = std::max(1.0f, Even(10 * mm)), .Alignment = TextAnchor::MiddleCenter};
    style.Wrap = true;
    Label& label = rect.Show<Label>(std::string(), style);
    label.SetEffects({{.Type = GraphicEffect::Outline, .Tint = {0, 0, 0, 0.8f}, .Distance = {1, 1}}});
    return label;
}

void ZqTouchControls::BuildButtons() {
    Element& root = _canvas->Root();
    for (const std::string& id : ButtonIds()) {
        Btn& b = _btns.emplace_back();
        b.Id = id;
        Element& rt = NewRect(id, root);
        b.Rt = rt;
        b.Bg = &NewImage("bg", rt, _art.Disc, BtnFill);
        Stretch(*b.Bg->Owner(), 1);
        // Has no sprite yet and stays disabled until SetIcon or the glyph helper below supplies
        // one.
        b.Icon = &NewImage("icon", rt, nullptr, Color::White);
        b.Icon->SetPreserveAspect(true);
        b.Icon->SetEnabled(false);
        Stretch(*b.Icon->Owner(), IconInset);
        b.Rim = &NewImage("rim", rt, _art.Rim, RimColor);
        b.Rim->SetEnabled(false);
        Stretch(*b.Rim->Owner(), 1);
        b.Ring = &NewImage("ring", rt, _art.Ring, RingColor);
        Stretch(*b.Ring->Owner(), 1);
        // A dark radial overlay for the cooldown. It starts empty and disabled, and SetIcon sets
        // how much of it is filled.
        b.Cd = &NewImage("cd", rt, _art.Inner, {0, 0, 0, 0.6f});
        b.Cd->SetKind(ImageKind::Filled);
        b.Cd->SetFill({.Method = FillMethod::Radial, .Amount = 0});
        b.Cd->SetEnabled(false);
        Stretch(*b.Cd->Owner(), 1);
        b.Caption = &NewText("label", rt, 2.2f, 14, 6);
        b.Caption->SetTint(PcText);
        b.Count = &NewText("count", rt, 2, 8, 3);
        // The count hangs from the middle of the button's lower edge, 1.4 mm up, so it keeps that
        // distance at any button size.
        Element& count = *b.Count->Owner();
        count.SetAnchors({0.5f, 0}, {0.5f, 0});
        count.SetPosition({0, 1.4f});
        // These background and ring tints last, because SetIcon leaves both colours alone for the
        // attack button.
        if (id == "attack") {
            b.Bg->SetTint(AttackFill);
            b.Rim->SetTint(AttackRim);
            // The weapon's square icon keeps inside the rim, which hides its corners only at the smaller inset.
            Stretch(*b.Icon->Owner(), std::min(0.66f, IconInset));
            b.Ring->SetTint(WithAlpha(PcTitle, 0.26f));
            b.Caption->SetTint(PcTitle);
        }
        // Fixed glyphs are set here once. Refresh does not pass these buttons to SetIcon; it
        // changes just the lock's picture.
        const auto glyph = [&](const SpritePtr& sprite, Color colour) {
            b.Icon->SetSprite(sprite);
            b.Icon->SetTint(colour);
            b.Icon->SetEnabled(true);
            Stretch(*b.Icon->Owner(), 0.56f);
        };
        if (id == "target") glyph(_art.Target, PcText);
        if (id == "enemy") glyph(_art.Enemy, EnemyTint);
        if (id == "loot") glyph(_art.Loot, PcText);
        if (id == "menu") glyph(_art.Menu, PcText);
        if (id == "lock") glyph(_art.LockOn, PcText);
    }
}

void ZqTouchControls::BuildStick() {
    CanvasImage& base = NewImage("stick_base", _canvas->Root(), _art.Circle, {1, 1, 1, 0.18f});
    base.Owner()->SetSize(Vec2(2 * StickRadiusMm));
    CanvasImage& knob = NewImage("stick_knob", *base.Owner(), _art.Circle, {1, 1, 1, 0.45f});
    // The knob is a child of the base and is anchored to its middle, so its position is an offset
    // from the base's centre, and hiding the base hides it too.
    knob.Owner()->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    knob.Owner()->SetSize(Vec2(0.9f * StickRadiusMm));
    _stickBase = base.Owner();
    _stickKnob = knob.Owner();
    _stickBase->SetActive(false);
}

// Lives on the second canvas, as the revive prompt does, so SetShown, which switches the first
// canvas, does not affect it. It has no picture until ShowGhost supplies one.
void ZqTouchControls::BuildGhost() {
    CanvasImage& ghost = NewImage("ghost", _top->Root(), nullptr, Color::White);
    ghost.Owner()->SetSize(Vec2(GhostMm));
    _ghost = ghost.Owner();
    _ghost->SetActive(false);
}

void ZqTouchControls::BuildRevive() {
    CanvasImage& revive = NewImage("revive", _top->Root(), _art.SoftBox, {0.05f, 0.05f, 0.07f, 0.85f});
    revive.SetKind(ImageKind::Sliced);
    revive.Owner()->SetSize(ReviveMm);
    Label& label = NewText("label", *revive.Owner(), 3.6f, ReviveMm.x, ReviveMm.y);
    label.SetTint(PcTitle);
    // Read once at construction. A missing callback or an empty text leads to the English
    // fallback.
    const std::string text = _sources.GameText ? _sources.GameText(419) : std::string();
    label.SetText(text.empty() ? "Revive?" : text);
    _revive = revive.Owner();
    _revive->SetActive(false);
}

// Control positions count from the safe area, so the side insets are taken off the scaled
// distances. With s = 0.2 and a left inset of 5 mm, 223 * s - left gives 39.6 mm. An inset larger
// than the distance gives 0 instead of a negative offset.
ZqTouchLayout ZqTouchControls::Defaults(std::string_view profile) const {
    const float s = HudMm();
    const float left = _safeMm.X;
    const float right = float(_screen.x) / _ppm - (_safeMm.X + _safeMm.Width);
    ZqTouchLayout layout =
        ZqTouchLayout::Default(profile, std::max(0.0f, 223 * s - left), std::max(0.0f, 146 * s - right), 163 * s);
    FitOnScreen(layout);
    return layout;
}

void ZqTouchControls::FitOnScreen(ZqTouchLayout& layout) const {
    const Vec2 screen = _safeMm.Size();
    // Before the first UpdateScreen the safe area is empty, and the layout is left as it is.
    if (screen.x <= 0 || screen.y <= 0) return;
    // On a small screen the arrangement reaches past its edges; each button, and the whole bar, is pulled in from
    // the corner it keeps, so that none is out of reach.
    for (ZqTouchLayout::Control& c : layout.Controls) {
        const float half = c.Size / 2;
        const float halfWidth = c.Id == ZqTouchLayout::Bar ? ZqTouchLayout::BarWidth(c.Size) / 2 : half;
        // The upper bound is raised to at least the lower one, since std::clamp needs them in
        // order even when the control is larger than the screen. On a safe area 60 mm high, a 20
        // mm button with Y = 70 is pulled to 50.
        c.X = std::clamp(c.X, halfWidth, std::max(halfWidth, screen.x - halfWidth));
        c.Y = std::clamp(c.Y, half, std::max(half, screen.y - half));
    }
}

// Replaces Layout without moving a button; the dirty flag makes the next UpdateScreen or Refresh
// do that.
void ZqTouchControls::LoadLayout() {
    Layout =
        ZqTouchLayout::FromJson(Settings::Current().GetString(ZqTouchLayout::PrefKey(_profile)), Defaults(_profile));
    _layoutDirty = true;
}

void ZqTouchControls::SaveLayout() const {
    Settings& settings = Settings::Current();
    settings.SetString(ZqTouchLayout::PrefKey(_profile), Layout.ToJson());
    settings.SetString(ZqTouchLayout::ProfilePref, _profile);
    settings.Flush();
}

void ZqTouchControls::SwitchProfile(std::string_view profile) {
    if (profile == _profile) return;
    // The edited layout has to be saved before _profile changes, as the preference key is derived
    // from it. The second save stores the new profile's name along with its layout.
    SaveLayout();
    _profile = std::string(profile);
    LoadLayout();
    SaveLayout();
}

void ZqTouchControls::UpdateScreen(Vec2i screen, Rect safePx) {
    if (screen == _screen && !_layoutDirty) return;
    // The defaults depend on the screen: a layout that was never edited follows a turned phone.
    const bool fresh = _screen != screen && !Settings::Current().HasKey(ZqTouchLayout::PrefKey(_profile));
    // Both flags compare against the previous size, so they have to be worked out before _screen
    // is overwritten. A size of zero means that no screen has been seen yet.
    const bool first = _screen == Vec2i(0);
    _screen = screen;
    _safeMm = {safePx.X / _ppm, safePx.Y / _ppm, safePx.Width / _ppm, safePx.Height / _ppm};
    // The stored layout was first read before the screen was known: the controls that its repair and migrations
    // take from the defaults are taken again from this screen's.
    if (first) {
        LoadLayout();
    } else if (fresh) {
        // Reached only when the size changed and the profile has no stored layout. When the layout
        // is merely dirty, the current one is kept and just placed again.
        Layout = Defaults(_profile);
    }
    PlaceButtons();
}

// Gives each button its position and size from its control, or hides it when the layout has none.
// The same pass collects the HUD rectangles around the buttons in each corner, which the Above...
// methods read.
void ZqTouchControls::PlaceButtons() {
    ++Placements;
    const Vec2 safeSize = _safeMm.Size();
    // Converts millimetres to HUD units by way of pixels. A scale that is not positive is treated
    // as 1.
    const float k = HudScale > 0 ? _ppm / HudScale : _ppm;
    const float h = float(_screen.y) / _ppm;
    std::optional<Rect> corners[4];
    // Cleared first, so that a layout without the attack button leaves no stale rectangle behind.
    AttackHud.reset();
    for (Btn& b : _btns) {
        const int n = BarOf(b.Id);
        // The bar slots share the single control of the whole bar; BarSlotOffset then spreads them
        // out from its centre.
        const ZqTouchLayout::Control* control = Layout.Get(n < 0 ? std::string_view(b.Id) : ZqTouchLayout::Bar);
        // An index, not a pointer, because Layout can be replaced as a whole; Placed checks that
        // it still fits.
        b.Control = control ? int(control - Layout.Controls.data()) : -1;
        b.Shown = control != nullptr;
        b.Rt->SetActive(b.Shown);
        if (!control) continue;
        Vec2 centre = _safeMm.Min() + ZqTouchLayout::CentreMm(*control, safeSize);
        if (n >= 0) centre += ZqTouchLayout::BarSlotOffset(n, control->Size);
        b.At = centre;
        b.Size = control->Size;
        b.Rt->SetPosition(centre);
        b.Rt->SetSize(Vec2(control->Size));
        // About a quarter of the button's size, held between 1.6 and 3.5 mm, then times ten as in
        // NewText: a 10 mm button gets size 24, a 20 mm button 35.
        b.Caption->SetSize(Even(10 * std::clamp(0.24f * control->Size, 1.6f, 3.5f)));
        // Controls outside the four corners are placed but reserve no HUD space; this test also
        // guards the index into corners below.
        if (control->Corner < 0 || control->Corner > ZqTouchLayout::BottomRight) continue;
        // The bar widens a corner's rectangle only while it sits at the bottom right.
        if (n >= 0 && control->Corner != ZqTouchLayout::BottomRight) continue;
        // HUD y runs down from the top and canvas y up from the bottom, hence the flip. On a 60 mm
        // high screen, a 20 mm button centred 10 mm up has its top at 60 - 10 - 10 = 40 mm, before
        // scaling by k.
        const Rect hud{k * (centre.x - b.Size / 2), k * (h - centre.y - b.Size / 2), k * b.Size, k * b.Size};
        if (b.Id == ZqTouchLayout::Attack) AttackHud = hud;
        std::optional<Rect>& box = corners[control->Corner];
        box = box ? Rect::FromMinMax(glm::min(box->Min(), hud.Min()), glm::max(box->Max(), hud.Max())) : hud;
    }
    TopLeftHud = corners[ZqTouchLayout::TopLeft];
    TopRightHud = corners[ZqTouchLayout::TopRight];
    BottomRightHud = corners[ZqTouchLayout::BottomRight];
    _layoutDirty = false;
}

// Finds the top y for an item of height h that sits 6 units above the bottom right buttons, or
// nothing when it would come closer than 6 units to the top right ones. With the buttons' top at
// 400.5 and h = 100 the result is 294, provided the upper group ends at 120 or higher up.
std::optional<float> ZqTouchControls::AboveBottomRightHud(float h) const {
    constexpr float Gap = 6;
    if (!BottomRightHud) return std::nullopt;
    const float top = std::floor(BottomRightHud->Y) - Gap - h;
    const float floor = TopRightHud ? std::ceil(TopRightHud->Y + TopRightHud->Height) + Gap : 0;
    return top >= floor ? std::optional<float>(top) : std::nullopt;
}

// Unlike AboveBottomRightHud, this gives the lower limit for an item above the attack button; no
// height is taken off.
std::optional<float> ZqTouchControls::AboveAttackHud() const {
    constexpr float Gap = 6;
    return AttackHud ? std::optional<float>(std::floor(AttackHud->Y) - Gap) : std::nullopt;
}

void ZqTouchControls::SetShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    _canvas->Root().SetActive(shown);
}

// A null icon turns off the icon and the rim and gives the button its fainter empty look. Callers
// pass a cooldown of 0 along with it, so no overlay remains.
void ZqTouchControls::SetIcon(Btn& b, const SpritePtr& icon, float cd, bool dim) {
    if (b.Icon->GetSprite() != icon) b.Icon->SetSprite(icon);
    b.Icon->SetEnabled(icon != nullptr);
    const float k = dim ? 0.45f : 1;
    b.Icon->SetTint({k, k, k, 1});
    b.Rim->SetEnabled(icon != nullptr);
    b.Cd->SetFill({.Method = FillMethod::Radial, .Amount = cd});
    b.Cd->SetEnabled(cd > 0);
    // Does not own the sprite.
    b.ShownIcon = icon.get();
    // While Editing, and for the attack button at any time, the background and ring keep the tints
    // they have.
    if (Editing || b.Id == "attack") return;
    b.Bg->SetTint(icon ? BtnFill : EmptyFill);
    b.Ring->SetTint(icon ? RingColor : WithAlpha(RingColor, RingColor.A * 0.6f));
}

// Stores the choice at once and reports it. The lock's picture is not touched here; the next
// Refresh picks it up through LockGlyph.
void ZqTouchControls::ToggleSlotLock() {
    SlotLock = !SlotLock;
    Settings::Current().SetInt(SlotLockPref, SlotLock ? 1 : 0);
    Settings::Current().Flush();
    ZqHaptic::Tick();
    Say(SlotLock ? ZqLang::T(906613, "Slots locked: the skills stay in place")
                 : ZqLang::T(906614, "Slots unlocked: hold a skill and drop it on another slot to move it"));
    // Arms the hint again, so that HintSlots speaks once more after a toggle.
    _hintSlots = false;
}

// Speaks once, then stays silent until ToggleSlotLock clears the flag, so repeated tries on locked
// slots do not repeat the message.
void ZqTouchControls::HintSlots() {
    if (_hintSlots) return;
    _hintSlots = true;
    Say(ZqLang::T(906615, "The slots are locked: tap the lock by the Attack button to move skills"));
}

void ZqTouchControls::Say(const std::string& text) const {
    if (_sources.Say) _sources.Say(text);
}

void ZqTouchControls::CloseMenu() const {
    if (_sources.CloseMenu) _sources.CloseMenu();
}

Element& ZqTouchControls::Root() {
    return _canvas->Root();
}

Element& ZqTouchControls::TopRoot() {
    return _top->Root();
}

void ZqTouchControls::BuildTrackerHandle() {
    CanvasImage& handle = NewImage("tracker_handle", _canvas->Root(), _art.Disc, BtnFill);
    handle.Owner()->SetSize(Vec2(TrHandleMm));
    CanvasImage& ring = NewImage("ring", *handle.Owner(), _art.Ring, RingColor);
    Stretch(*ring.Owner(), 1);
    _trHandleGlyph = &NewImage("glyph", *handle.Owner(), _art.Fold, PcText);
    Stretch(*_trHandleGlyph->Owner(), 0.7f);
    _trHandle = handle.Owner();
    _trHandle->SetActive(false);
}

// Takes the bar's rectangle in HUD units and converts it to millimetres, with y flipped as in
// PlaceButtons. No rectangle hides the handle. Visibility, position and glyph are written only
// when they change, so it can be called often at little cost.
void ZqTouchControls::PlaceTrackerHandle(std::optional<Rect> barHud, bool collapsed) {
    const bool shown = barHud.has_value();
    if (shown != _trHandleShown) {
        _trHandleShown = shown;
        _trHandle->SetActive(shown);
    }
    if (!shown) return;
    // 1 mm right of the bar, its top level with the bar's top.
    const float s = HudMm(), half = TrHandleMm / 2;
    const Vec2 at{s * (barHud->X + barHud->Width) + 1 + half, float(_screen.y) / _ppm - s * barHud->Y - half};
    if (_trHandle->Layout().Position != at) _trHandle->SetPosition(at);
    const SpritePtr& glyph = collapsed ? _art.Unfold : _art.Fold;
    if (_trHandleGlyph->GetSprite() != glyph) _trHandleGlyph->SetSprite(glyph);
}

// A circle around the handle's centre; its radius is TrHandleReachMm and does not depend on the
// size drawn.
bool ZqTouchControls::OverTrackerHandle(Vec2 px) const {
    return _trHandleShown && glm::length(ToMm(px) - TrackerHandleAt()) <= TrHandleReachMm;
}

Vec2 ZqTouchControls::TrackerHandleAt() const {
    return _trHandle->Layout().Position;
}

void ZqTouchControls::OpenLayoutEditor() {
    _editor->Start();
}

void ZqTouchControls::OpenTutorial() {
    _tutorial->Start(0);
}

void ZqTouchControls::LockGlyph(Btn& b) {
    b.Icon->SetSprite(SlotLock ? _art.LockOn : _art.LockOff);
    b.Icon->SetTint(SlotLock ? PcText : PcTitle);
}

// Tells whether each remembered index still leads to a control with the button's id, which fails
// when a new layout is shorter or ordered differently. Moved or added controls go unnoticed, so
// such changes need _layoutDirty.
bool ZqTouchControls::Placed() const {
    for (const Btn& b : _btns) {
        if (b.Control < 0) continue;
        if (size_t(b.Control) >= Layout.Controls.size()) return false;
        const int bar = BarOf(b.Id);
        if (Layout.Controls[size_t(b.Control)].Id != (bar < 0 ? std::string_view(b.Id) : ZqTouchLayout::Bar))
            return false;
    }
    return true;
}

void ZqTouchControls::Refresh() {
    // A layout replaced since the last placement is placed first, so that no button reads a control that is gone.
    if (_layoutDirty || !Placed()) PlaceButtons();
    for (Btn& b : _btns) {
        if (b.Control < 0) continue;
        const float opacity = Layout.Controls[size_t(b.Control)].Opacity;
        // An idle button is drawn at nine tenths of its set opacity, which leaves room for a
        // pressed one to brighten as it shrinks.
        b.Rt->SetAlpha(opacity * (b.Pressed ? 1 : 0.9f));
        b.Rt->SetScale(Vec2(b.Pressed ? 0.94f : 1));
        // Slots and bar slots are handled first, then potions; both branches end with continue, so
        // the code after them sees just the single buttons.
        if (const int slot = LinkOf(b.Id); slot >= 0) {
            // Reset for every button, so that values from the previous one cannot leak in if the
            // callback leaves them unset.
            float cd = 0;
            bool dim = false;
            const SpritePtr icon = _sources.SlotIcon ? _sources.SlotIcon(slot, cd, dim) : nullptr;
            SetIcon(b, icon, icon ? cd : 0, dim);
            const int number = SlotOf(b.Id);
            // An empty slot is labelled only while Editing: "slot3" reads "4", and a bar slot gets
            // its page and place. In play it stays blank.
            b.Caption->SetText(icon || !Editing ? std::string()
                               : number >= 0    ? std::to_string(number + 1)
                                                : BarLabel(BarOf(b.Id)));
            b.Count->SetText({});
            continue;
        }
        if (const int kind = PotionOf(b.Id); kind >= 0) {
            float cd = 0;
            int count = 0;
            const SpritePtr icon = _sources.Potion ? _sources.Potion(kind, cd, count) : nullptr;
            SetIcon(b, icon, icon ? cd : 0, icon == nullptr);
            // Without an icon the potion button shows its short name in place of a count.
            b.Caption->SetText(icon ? std::string_view() : PotionNames[kind]);
            b.Count->SetText(icon ? std::to_string(count) : std::string());
            continue;
        }
        b.Count->SetText({});
        if (b.Id == "lock") LockGlyph(b);
        if (Glyph(b.Id)) {
            b.Caption->SetText({});
        } else if (b.Id == "attack") {
            const SpritePtr weapon = _sources.Weapon ? _sources.Weapon() : nullptr;
            // A weapon taken off leaves the bare button with its caption, not the last weapon's icon.
            SetIcon(b, weapon, 0, false);
            b.Caption->SetText(weapon ? std::string() : ButtonName(b.Id));
        }
    }
}

// A variant of Refresh without live icons, cooldowns, counts or pressed state: each button shows
// its glyph or its name. The bar labels still follow the current page through BarLabel.
void ZqTouchControls::RefreshPreview() {
    if (_layoutDirty || !Placed()) PlaceButtons();
    for (Btn& b : _btns) {
        if (b.Control < 0) continue;
        b.Rt->SetAlpha(Layout.Controls[size_t(b.Control)].Opacity * 0.9f);
        b.Count->SetText({});
        if (b.Id == "lock") LockGlyph(b);
        if (Glyph(b.Id)) {
            b.Caption->SetText({});
            continue;
        }
        // Clears the icon, rim and cooldown that an earlier Refresh may have left.
        SetIcon(b, nullptr, 0, false);
        const int slot = SlotOf(b.Id), bar = BarOf(b.Id), kind = PotionOf(b.Id);
        b.Caption->SetText(slot >= 0   ? std::to_string(slot + 1)
                           : kind >= 0 ? std::string(PotionNames[kind])
                           : bar >= 0  ? BarLabel(bar)
                                       : ButtonName(b.Id));
    }
}

int ZqTouchControls::HitButton(Vec2 px) const {
    if (!_shown) return -1;
    const Vec2 mm = ToMm(px);
    int best = -1;
    float bestQ = 0;
    for (size_t i = 0; i < _btns.size(); ++i) {
        const Btn& b = _btns[i];
        if (!b.Shown) continue;
        const float margin = BarOf(b.Id) >= 0 ? 0.8f : 1.0f;
        // Distance as a share of the button's reach, its radius plus the margin, so that a small
        // button beside a large one stays easy to hit. A touch 3 mm from a 10 mm button scores 0.5
        // and beats a 20 mm button 6.6 mm away, which scores 0.6.
        const float q = glm::length(mm - b.At) / (b.Size / 2 + margin);
        // Strictly smaller, so that the earlier button wins a tie.
        if (q <= 1 && (best < 0 || q < bestQ)) {
            best = int(i);
            bestQ = q;
        }
    }
    return best;
}

int ZqTouchControls::IndexOf(std::string_view id) const {
    const auto found = std::ranges::find(_btns, id, &Btn::Id);
    return found == _btns.end() ? -1 : int(found - _btns.begin());
}

void ZqTouchControls::ShowStick(Vec2 centreMm) {
    // Moved before it is activated, so that the stick does not appear at its previous place.
    MoveStick(centreMm, Vec2(0));
    _stickBase->SetActive(true);
}

void ZqTouchControls::MoveStick(Vec2 centreMm, Vec2 knobMm) {
    _stickCentre = centreMm;
    _stickBase->SetPosition(centreMm);
    _stickKnob->SetPosition(knobMm);
}

void ZqTouchControls::HideStick() {
    _stickBase->SetActive(false);
}

bool ZqTouchControls::StickShown() const {
    return _stickBase->ActiveSelf();
}

void ZqTouchControls::ShowGhost(SpritePtr icon, Vec2 fingerMm) {
    // A null icon changes nothing: the ghost keeps its picture and its visibility.
    if (!icon) return;
    _ghost->As<CanvasImage>()->SetSprite(std::move(icon));
    MoveGhost(fingerMm);
    _ghost->SetActive(true);
}

void ZqTouchControls::MoveGhost(Vec2 fingerMm) {
    // The lift is added along y, so GhostAt returns the icon's centre and not the finger's
    // position.
    _ghost->SetPosition(fingerMm + Vec2(0, GhostLiftMm));
}

void ZqTouchControls::HideGhost() {
    _ghost->SetActive(false);
}

bool ZqTouchControls::GhostShown() const {
    return _ghost->ActiveSelf();
}

Vec2 ZqTouchControls::GhostAt() const {
    return _ghost->Layout().Position;
}

void ZqTouchControls::SetReviveOffered(bool offered) {
    // Placed on every call while offered, ahead of the early return, so an open prompt follows a
    // change of the safe area. It sits at half the width and 58 percent of the height, a little
    // above the middle.
    if (offered && !Editing) _revive->SetPosition(_safeMm.Min() + _safeMm.Size() * Vec2(0.5f, 0.58f));
    const bool shown = offered && !Editing;
    if (shown == _reviveShown) return;
    _reviveShown = shown;
    _revive->SetActive(shown);
}

bool ZqTouchControls::OverRevive(Vec2 px) const {
    if (!_reviveShown) return false;
    // Folding the offset by its absolute value tests all four sides at once; the touch area
    // reaches 1 mm past the box on every side.
    const Vec2 d = glm::abs(ToMm(px) - _revive->Layout().Position);
    return d.x <= ReviveMm.x / 2 + 1 && d.y <= ReviveMm.y / 2 + 1;
}

}  // namespace zq
