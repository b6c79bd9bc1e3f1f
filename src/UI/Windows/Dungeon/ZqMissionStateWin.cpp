/*
 * Draws the dark hole mission on the HUD and animates its passing effects. Refresh makes, fills or
 * hides the buttons and job lines from the model, while Tick, called each frame, drives the clock,
 * the banner, the button's place and the popup. Parts are made on first need and kept in handles
 * that are checked before use, so a part that is gone can be skipped or made again. ShowBanner and
 * ShowAddTime store a start time from which TickBanner and TickPop derive every position and
 * alpha, so they must be given the same time base as Tick.
 */
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

// The alpha starts at zero; TickBanner raises the strip through SetAlpha, up to StripAlpha.
constexpr Color StripColour{0.15294118f, 0.15686275f, 0.14117648f, 0};
constexpr Color TextShadow{0, 0, 0, 0.8f};
constexpr Color PassedColour{0, 1, 0, 1};
constexpr Color OpenColour{0.9098f, 0.9098f, 0.9098f, 1};
constexpr Color PopColour{1, 0.9f, 0.3f, 1};
constexpr float StripExtra = 35;
// How far beyond the screen's edge a banner piece starts and ends its slide.
constexpr float PieceMargin = 10;
constexpr float StripAlpha = 0.5f;
constexpr Vec2 PopFallback{90, 40};
constexpr float PopTextTop = 15;
constexpr float FontSize = 12;

// Layout positions have y up and ZqUi::Place takes y down, so the sign turns: a layout y of -40
// reads as 40.
Vec2 TopLeft(const Element& rect) {
    return {rect.Layout().Position.x, -rect.Layout().Position.y};
}

/// A standing part of the mission's display is the HUD's own: it goes beneath the windows, which hide it when they
/// stand over it, however late it was made.
void Beneath(Element& root, Element& part) {
    ZqStacking::MarkWidget(part);
    part.SetSiblingIndex(ZqStacking::AboveWorld(root));
}

/// The pack that letters a banner's pieces in the player's language, when the content has one; else the skin's own.
std::string BannerPack(const ZqUi& ui, const ZqSpriteRef& ref) {
    // Tests just the one frame it is given. ShowBanner asks with its second piece, the one that
    // differs by banner, and then takes both pieces from the pack returned.
    const std::string skin(ZqUiSkin::Rel(ref.Pack).value_or(""));
    const std::string lettered = "lang/" + std::string(ZqLang::Code()) + "/" + skin;
    return ui.Skin.Get(lettered, ref.Group, ref.Frame) ? lettered : skin;
}

}  // namespace

// Builds nothing yet. The HUD may be null, in which case the clock takes its default place and the
// button has no tip.
ZqMissionStateWin::ZqMissionStateWin(ZqUi& ui, Element& root, ZqHud* hud) : _ui(ui), _root(root), _hud(hud) {}

ZqMissionStateWin::~ZqMissionStateWin() {
    Destroy();
}

float ZqMissionStateWin::SW() const {
    return _ui.SW();
}

float ZqMissionStateWin::SH() const {
    return _ui.SH();
}

// Negative time reads as zero and minutes stop at 99: 125 gives "02:05", or "02 05" without the
// colon, and 6059 gives "99:59".
std::string ZqMissionStateWin::Clock(int32_t seconds, bool colon) {
    const int32_t s = std::max(0, seconds);
    return Format("{0:00}{1}{2:00}", std::min(99, s / 60), colon ? ":" : " ", s % 60);
}

// Division and remainder both keep the sign, so each part is made positive on its own: -90 gives
// "-01:30" and 90 gives "+01:30". The plus needs at least one second, so zero reads "-00:00".
std::string ZqMissionStateWin::AddTimeText(int32_t seconds) {
    return Format("{0}{1:00}:{2:00}", seconds < 1 ? "-" : "+", std::abs(seconds / 60), std::abs(seconds % 60));
}

// Finds the button's top left, y down. On a 1000 by 600 screen a 32 by 32 button goes to 963, 390.
// A tracker at 800, 300 of 200 by 120 overlaps that, so the button moves above it to y 264.
Vec2 ZqMissionStateWin::ButtonAt(const std::optional<Rect>& avoid, float sw, float sh, float w, float h) {
    const float x = sw - w - ButtonInset;
    float y = ZqUi::Round(0.65f * sh);
    if (JobsInTracker && avoid && avoid->Width > 0 && avoid->Height > 0) {
        const bool across = avoid->X < x + w && avoid->X + avoid->Width > x;
        const bool along = avoid->Y < y + h && avoid->Y + avoid->Height > y;
        if (across && along) {
            y = avoid->Y - h - ButtonGap;
            // With no room above, it goes below. A tracker from y 20 to 420 would put the button
            // at -16, so it takes 424; the screen's bottom limits this, even at the cost of the
            // gap.
            if (y < 0) y = std::min(avoid->Y + avoid->Height + ButtonGap, sh - h);
        }
    }
    return {x, y};
}

// Moves an element sideways only, reading its present y back. The banner's pieces slide with it.
void ZqMissionStateWin::Place(Element& rect, float x) {
    ZqUi::Place(rect, ZqUi::Round(x), TopLeft(rect).y);
}

// The handle is emptied even when its element is already gone, so a second call does nothing and
// the Ensure methods see that the part must be made.
void ZqMissionStateWin::Kill(ElementHandle& element) {
    if (Element* alive = element.Get()) alive->Destroy();
    element = {};
}

Vec2 ZqMissionStateWin::ClockAt() const {
    // The HUD keeps a battle clock clear of the bar's buttons, which reach higher on a narrow screen.
    if (_hud && _hud->War) return _hud->War->ClockPlace();
    // The default corner at the bottom right: 843, 499 on a 1000 by 600 screen.
    return {SW() - ClockSize.x, SH() - ClockAbove};
}

// Gives the start of the rise, not the present place; TickPop subtracts the height risen so far.
// It depends on the clock and the way out, so the answer can change while a popup is up.
Vec2 ZqMissionStateWin::PopAt(Vec2 size) const {
    const Vec2 clock = ClockAt();
    // Where the clock had to move up, the popup rises beside it over the world, not on it nor into the tracker above.
    Vec2 at = clock.y < SH() - ClockAbove ? Vec2{ZqUi::Round(clock.x - size.x - ButtonGap), clock.y}
                                          : Vec2{SW() - size.x, SH() - size.y - PopAbove};
    // Nor does it rise over the way out: it keeps left of the button where its path would cross it.
    if (const std::optional<Rect> leave = LeaveHud()) {
        const bool across = at.x < leave->X + leave->Width && at.x + size.x + ButtonGap > leave->X;
        // Tests the whole path and not just the start: 60 units a second for 2 seconds is 120
        // units. A popup 40 high that starts at y 460 sweeps from 340 to 500.
        const bool along = at.y - PopRise * PopLife < leave->Y + leave->Height && at.y + size.y > leave->Y;
        if (across && along) at.x = ZqUi::Round(leave->X - size.x - ButtonGap);
    }
    return at;
}

// Makes the clock hidden, so that the next Tick with a running timer places and shows it.
void ZqMissionStateWin::EnsureClock() {
    if (_timer) return;
    _timer = std::make_unique<ZqUiWindow>(_ui, "CGUIBattleTime", _root, ClockSize);
    zq::Label& title =
        _timer->Text("title", ZqStep3Data::Text(TextClockTitle), 0, std::nullopt, TextAnchor::MiddleCenter);
    ZqUi::Place(*title.Owner(), 0, 6);
    title.Owner()->SetSize({ClockSize.x, 14});
    Element& clock = _timer->Rect("clock");
    ZqUi::Place(clock, 11, 40);
    clock.SetSize({135, 15});
    // Only a skin that has this part makes the clock draggable; the part is asked for after the
    // check.
    if (_timer->Has("frame")) _timer->DragBy(_timer->Rect("frame"));
    _timer->SetPos(ClockAt());
    _timer->SetVisible(false);
    Beneath(_root, _timer->Root);
}

void ZqMissionStateWin::EnsureButton() {
    if (_btn) return;
    Vec2 size = _ui.SpriteSize(ButtonSprite);
    // No width means that the skin gave no picture size; the button then gets a square that can
    // still be pressed.
    if (size.x <= 0) size = {ButtonFallback, ButtonFallback};
    Element& btn = _ui.Sprite(_root, ButtonSprite, 0, 0, size.x, size.y);
    btn.Name = "CGUIMissionStateWin battle_button";
    btn.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(btn);
    // The hook is tested at the press, so the owner may set it after the button is made.
    mouse.Left = [this](PointerEvent&) {
        if (ButtonPressed) ButtonPressed();
    };
    mouse.Enter = [this, &btn](PointerEvent&) {
        if (_hud) _hud->ShowTip(this, TipKey, ZqStep3Data::Text(TextButtonTip), btn);
    };
    mouse.Exit = [this](PointerEvent&) {
        if (_hud) _hud->HideTip(this, TipKey);
    };
    Beneath(_root, btn);
    _btn = btn;
    // Reads the button back through _btn, so it has to follow the assignment.
    PlaceButton();
}

// Made at the origin with the least width. Refresh then sets the label, which sets the width, and
// only then can PlaceButton find its x.
void ZqMissionStateWin::EnsureLeave() {
    if (_leave) return;
    Element& leave = ZqUiKit::Button(_ui, _root, LeaveNormal, LeaveHover, LeaveDown, 0, 0, LeaveMinW, LeaveH,
                                     ZqLang::T(TextGiveUp, GiveUpEnglish), Color::White, [this] {
                                         if (LeavePressed) LeavePressed();
                                     });
    leave.Name = "CGUIMissionStateWin leave_button";
    Beneath(_root, leave);
    _leave = leave;
}

void ZqMissionStateWin::SetLeaveText(const std::string& text) {
    Element* leave = _leave.Get();
    Element* rect = leave ? leave->FindDeep("label") : nullptr;
    zq::Label* label = rect ? rect->As<zq::Label>() : nullptr;
    if (!label) return;
    // Set before the measuring below, which has to see the new text.
    label->SetText(text);
    // The button grows with its label, which is longer in some languages.
    const float width = std::max(LeaveMinW, std::ceil(label->Measure().x) + LeavePad);
    // A label 123.4 wide gives 124 + 20 = 144, while one 80 wide stays at the minimum of 110. The
    // label's own rect follows, so that its text has the whole button.
    leave->SetSize({width, LeaveH});
    rect->SetSize({width, LeaveH});
}

// Runs each frame while the button shows, because the tracker and the screen can change size.
// Without a button the way out is not moved either.
void ZqMissionStateWin::PlaceButton() {
    Element* btn = _btn.Get();
    if (!btn) return;
    const Vec2 size = btn->Layout().SizeDelta;
    const Vec2 at = ButtonAt(Avoid ? Avoid() : std::nullopt, SW(), SH(), size.x, size.y);
    ZqUi::Place(*btn, ZqUi::Round(at.x), ZqUi::Round(at.y));
    // The way out stands left of the briefing button on its row, which keeps clear of the tracker as the button does.
    if (Element* leave = _leave.Get()) {
        // The x counts back from the button's left edge: a button at 963 and a way out 144 wide
        // give 963 - 4 - 144 = 815. The y centres the lower of the two on the other.
        const Vec2 own = leave->Layout().SizeDelta;
        ZqUi::Place(*leave, ZqUi::Round(at.x - ButtonGap - own.x), ZqUi::Round(at.y + (size.y - own.y) / 2));
    }
}

// A null model and a model that is not inside are treated alike: the buttons and lines are hidden
// but kept for the next entry.
void ZqMissionStateWin::Refresh(const ZqDarkHole* hole) {
    const bool inside = hole && hole->In;
    if (inside) {
        EnsureButton();
        _btn->SetActive(true);
        EnsureLeave();
        SetLeaveText(hole->State == ZqDarkHole::StateComplete ? ZqLang::T(TextClearOut, ClearOutEnglish)
                                                              : ZqLang::T(TextGiveUp, GiveUpEnglish));
        _leave->SetActive(true);
    } else {
        if (Element* btn = _btn.Get()) btn->SetActive(false);
        if (Element* leave = _leave.Get()) leave->SetActive(false);
    }
    // Comes after the label is set, since the way out's x depends on its width.
    PlaceButton();

    struct Line {
        std::string Text;
        bool Pass;
    };
    std::vector<Line> lines;
    // While the tracker shows the jobs the list stays empty, and the last loop hides lines left
    // from before.
    if (inside && hole->JobsShown && hole->Mission && !JobsInTracker) {
        for (const ZqDarkHoleJob& job : hole->Mission->Jobs)
            lines.push_back({job.Line(hole->Text), job.Pass});
    }
    const float h = _btn ? _btn->Layout().SizeDelta.y : ButtonFallback;
    // Starts half a button below the button's default place: 390 + 48 = 438 on a screen 600 high
    // with a button of 32. Lines show only when JobsInTracker is false, and then ButtonAt does not
    // move the button, so the two stay in step.
    const float top = ZqUi::Round(0.65f * SH() + 1.5f * h);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines are reused by index; one is made when the list is too short or its element is
        // gone.
        if (i >= _lines.size() || !_lines[i]) {
            zq::Label& made = _ui.Label(_root, "", 0, 0, LineW, LineH, TextAnchor::MiddleRight, std::nullopt, FontSize);
            made.SetEffects({{GraphicEffect::Shadow, TextShadow, {1, 1}}});
            made.Owner()->Name = "CGUIMissionStateWin job " + std::to_string(i);
            made.Owner()->HitTarget = false;
            if (i >= _lines.size()) _lines.resize(i + 1);
            _lines[i] = *made.Owner();
        }
        Element& rect = *_lines[i];
        zq::Label& label = *rect.As<zq::Label>();
        label.SetText(lines[i].Text);
        label.SetTint(lines[i].Pass ? PassedColour : OpenColour);
        // The rect shrinks to its text, so the right edge stays ButtonInset from the screen's edge
        // whatever the length.
        const float width = std::ceil(label.Measure().x);
        rect.SetSize({width, LineH});
        ZqUi::Place(rect, ZqUi::Round(SW() - width - ButtonInset), top + LineStep * float(i));
        rect.SetActive(true);
    }
    // Surplus lines are hidden, not destroyed, so a later and longer job list can take them again.
    for (size_t i = lines.size(); i < _lines.size(); ++i) {
        if (Element* rest = _lines[i].Get()) rest->SetActive(false);
    }
}

void ZqMissionStateWin::Tick(const ZqDarkHole* hole, double now) {
    if (hole && hole->In && hole->TimerOn) {
        EnsureClock();
        if (!_timer->Visible()) {
            // Placed only when it comes into view, so a clock that the player has dragged stays
            // put until it is hidden and shown again.
            _timer->SetPos(ClockAt());
            _timer->SetVisible(true);
        }
        const int seconds = hole->SecondsLeft(now);
        // The colon shows on odd seconds only, which makes it blink as the time runs.
        const std::string text = Clock(seconds, seconds % 2 != 0);
        // Tick runs each frame, so the digits are redrawn only when the text differs.
        if (text != _timerText) {
            _timerText = text;
            _timer->Digits("clock", text, 0, "center");
        }
    } else if (_timer && _timer->Visible()) {
        _timer->SetVisible(false);
    }
    TickBanner(now);
    // The way out moves here before TickPop, whose popup keeps clear of the way out's present
    // place.
    if (ButtonVisible()) PlaceButton();
    TickPop(now);
}

// A new banner replaces a running one at once, and the old one's end is then never reported
// through StartBannerEnded.
void ZqMissionStateWin::ShowBanner(int n, double now) {
    // The number also indexes BannerLife, which has three entries.
    if (n < 0 || n > 2) return;
    Kill(_banner);
    _strip = _pieceA = _pieceB = {};
    _bannerNo = n;
    _bannerAt = now;
    const float sw = SW(), sh = SH();
    const ZqSpriteRef refA = PieceASprite;
    // The first piece is the same for each banner; the second takes the banner's number as its
    // frame.
    const ZqSpriteRef refB{PieceASprite.Pack, PieceASprite.Group, n};
    const std::string pack = BannerPack(_ui, refB);
    const auto sizeOf = [&](const ZqSpriteRef& ref) { return _ui.Skin.Size(pack, ref.Group, ref.Frame); };
    const Vec2 sizeA = sizeOf(refA), sizeB = sizeOf(refB);
    const float stripH = std::max(sizeA.y, sizeB.y) + StripExtra;
    Element& banner = ZqUi::NewRect("CGUIMissionStateWin banner " + std::to_string(n), _root, 0,
                                    ZqUi::Round((sh - stripH) / 2), sw, stripH);
    banner.HitTarget = false;
    CanvasImage& strip = _ui.Box(banner, 0, 0, sw, stripH, StripColour);
    strip.Owner()->Name = "strip";
    strip.Owner()->SetAlpha(0);
    const auto piece = [&](const char* name, const ZqSpriteRef& ref, Vec2 size, float x) -> Element& {
        Element& image =
            ZqUi::NewRect(name, banner, ZqUi::Round(x), ZqUi::Round((stripH - size.y) / 2), size.x, size.y);
        image.Show<CanvasImage>(_ui.Skin.Get(pack, ref.Group, ref.Frame));
        image.HitTarget = false;
        return image;
    };
    // Both pieces start wholly off the screen on the side opposite to their goal: the first beyond
    // the right edge, the second beyond the left, so they cross on the way in.
    _pieceA = piece("piece_a", refA, sizeA, sw + PieceMargin);
    _pieceB = piece("piece_b", refB, sizeB, -PieceMargin - sizeB.x);
    _strip = *strip.Owner();
    // Unlike the standing parts, the banner goes in front of its siblings.
    banner.SetAsLastSibling();
    _banner = banner;
    ++BannersShown;
}

void ZqMissionStateWin::TickBanner(double now) {
    Element* banner = _banner.Get();
    if (!banner || _bannerNo < 0) return;
    const float t = float(now - _bannerAt);
    const float life = BannerLife[size_t(_bannerNo)];
    if (t > life) {
        // Read before the state is cleared. The hook runs last, so a handler that shows another
        // banner does not have it wiped here.
        const bool start = _bannerNo == 0;
        Kill(_banner);
        _strip = _pieceA = _pieceB = {};
        _bannerNo = -1;
        if (start && StartBannerEnded) StartBannerEnded();
        return;
    }
    Element* a = _pieceA.Get();
    Element* b = _pieceB.Get();
    Element* strip = _strip.Get();
    if (!a || !b || !strip) return;
    const float sw = SW();
    const float wa = a->Layout().SizeDelta.x, wb = b->Layout().SizeDelta.x;
    // Each piece rests in the middle of its half. With a screen of 1000 and pieces of 200, they
    // rest at 150 and 650.
    const float xa = (sw / 2 - wa) / 2, xb = sw / 2 + (sw / 2 - wb) / 2;
    const float fromA = sw + PieceMargin, fromB = -PieceMargin - wb;
    if (t < life - BannerFadeOut) {
        // The slide in takes half a second: at 0.25 the first piece has gone half way from 1010 to
        // 150 and stands at 580. The strip fades in more slowly, over 1.5 seconds.
        const float p = std::clamp(t / BannerSlide, 0.0f, 1.0f);
        Place(*a, fromA + p * (xa - fromA));
        Place(*b, fromB + p * (xb - fromB));
        a->SetAlpha(1);
        b->SetAlpha(1);
        strip->SetAlpha(std::clamp(t / StripFadeIn, 0.0f, 1.0f) * StripAlpha);
    } else {
        // The pieces go on in the same direction and leave at the far side. With a life of 3 this
        // phase starts at 2.2; at 2.6 the slide is at 0.8 and the fade at 0.5, so the strip's
        // alpha is 0.25.
        const float q = std::clamp((t - (life - BannerFadeOut)) / BannerSlide, 0.0f, 1.0f);
        Place(*a, xa + q * (-PieceMargin - wa - xa));
        Place(*b, xb + q * (sw + PieceMargin - xb));
        const float e = std::clamp((life - t) / BannerFadeOut, 0.0f, 1.0f);
        a->SetAlpha(e);
        b->SetAlpha(e);
        strip->SetAlpha(e * StripAlpha);
    }
}

// One popup is kept and reused: a second call while it is up replaces the text and starts the rise
// again.
void ZqMissionStateWin::ShowAddTime(int32_t seconds, double now) {
    if (!_pop) {
        Vec2 size = _ui.SpriteSize(PopSprite);
        if (size.x <= 0) size = PopFallback;
        Element& pop = ZqUi::NewRect("CGUITimerExFont", _root, 0, 0, size.x, size.y);
        pop.HitTarget = false;
        _ui.Sprite(pop, PopSprite, 0, 0, size.x, size.y).HitTarget = false;
        zq::Label& text = _ui.Label(pop, "", 0, PopTextTop, size.x, std::max(14.0f, size.y - PopTextTop),
                                    TextAnchor::MiddleCenter, PopColour, FontSize);
        text.SetEffects({{GraphicEffect::Shadow, TextShadow, {1, 1}}});
        text.Owner()->HitTarget = false;
        _pop = pop;
        _popText = *text.Owner();
    }
    Element& pop = *_pop;
    _popText->As<zq::Label>()->SetText(AddTimeText(seconds));
    // The last run left the text faded, so its alpha has to be put back.
    _popText->SetAlpha(1);
    const Vec2 size = pop.Layout().SizeDelta;
    const Vec2 at = PopAt(size);
    ZqUi::Place(pop, at.x, at.y);
    pop.SetActive(true);
    pop.SetAsLastSibling();
    _popAt = now;
}

void ZqMissionStateWin::TickPop(double now) {
    Element* pop = _pop.Get();
    if (!pop || !pop->ActiveSelf()) return;
    const float t = float(now - _popAt);
    if (t >= PopLife) {
        pop->SetActive(false);
        return;
    }
    const Vec2 size = pop->Layout().SizeDelta;
    // Worked out from the start each frame, so the popup follows a clock or way out that moves and
    // gathers no rounding error.
    const Vec2 at = PopAt(size);
    ZqUi::Place(*pop, at.x, at.y - PopRise * t);
    // Full for the first second, then falling to zero at the second: 1.5 gives 0.5. The 2 has to
    // agree with PopLife.
    if (Element* text = _popText.Get()) text->SetAlpha(t < 1 ? 1 : 2 - t);
}

// Elements are only hidden. A later Tick with a model whose timer still runs brings the clock
// back.
void ZqMissionStateWin::Close() {
    if (_timer) _timer->SetVisible(false);
    if (Element* btn = _btn.Get()) btn->SetActive(false);
    if (Element* leave = _leave.Get()) leave->SetActive(false);
    for (ElementHandle& line : _lines) {
        if (Element* alive = line.Get()) alive->SetActive(false);
    }
}

// Can be called more than once, as the destructor does after an owner's call: everything is
// emptied on the way, and the parts can be made afresh afterwards.
void ZqMissionStateWin::Destroy() {
    // The tip hangs on the button, so it is taken down while the button still exists.
    if (_hud && _btn) _hud->HideTip(this, TipKey);
    if (_timer) {
        // The root is reached through the window object, so it goes before the object is released.
        _timer->Root.Destroy();
        _timer.reset();
    }
    Kill(_btn);
    Kill(_leave);
    for (ElementHandle& line : _lines)
        Kill(line);
    _lines.clear();
    Kill(_banner);
    _strip = _pieceA = _pieceB = {};
    _bannerNo = -1;
    Kill(_pop);
    _popText = {};
    // Otherwise a new clock whose first text equals the old one would never get its digits from
    // Tick.
    _timerText.clear();
}

bool ZqMissionStateWin::TimerVisible() const {
    return _timer && _timer->Visible();
}

bool ZqMissionStateWin::ButtonVisible() const {
    const Element* btn = _btn.Get();
    return btn && btn->ActiveSelf();
}

// Gives the present place, which climbs as the popup rises.
std::optional<Rect> ZqMissionStateWin::PopHud() const {
    const Element* pop = _pop.Get();
    if (!pop || !pop->ActiveSelf()) return std::nullopt;
    const Vec2 at = TopLeft(*pop), size = pop->Layout().SizeDelta;
    return Rect{at.x, at.y, size.x, size.y};
}

std::optional<Rect> ZqMissionStateWin::TimerHud() const {
    if (!TimerVisible()) return std::nullopt;
    const Vec2 at = TopLeft(_timer->Root), size = _timer->Root.Layout().SizeDelta;
    return Rect{at.x, at.y, size.x, size.y};
}

std::optional<Rect> ZqMissionStateWin::ButtonHud() const {
    if (!ButtonVisible()) return std::nullopt;
    const Element& btn = *_btn;
    const Vec2 at = TopLeft(btn), size = btn.Layout().SizeDelta;
    return Rect{at.x, at.y, size.x, size.y};
}

bool ZqMissionStateWin::LeaveVisible() const {
    const Element* leave = _leave.Get();
    return leave && leave->ActiveSelf();
}

// PopAt uses this too, so a hidden way out does not push the popup aside.
std::optional<Rect> ZqMissionStateWin::LeaveHud() const {
    if (!LeaveVisible()) return std::nullopt;
    const Element& leave = *_leave;
    const Vec2 at = TopLeft(leave), size = leave.Layout().SizeDelta;
    return Rect{at.x, at.y, size.x, size.y};
}

// Reads the label even while the button is hidden; empty before the button is made.
std::string ZqMissionStateWin::LeaveText() const {
    const Element* leave = _leave.Get();
    const Element* rect = leave ? leave->FindDeep("label") : nullptr;
    return rect ? std::string(rect->As<zq::Label>()->Text()) : std::string();
}

// Includes lines that are hidden for reuse, so the count can exceed the jobs now shown.
std::vector<const Element*> ZqMissionStateWin::Lines() const {
    std::vector<const Element*> lines;
    for (const ElementHandle& line : _lines) {
        if (const Element* alive = line.Get()) lines.push_back(alive);
    }
    return lines;
}

std::string ZqMissionStateWin::PopText() const {
    const Element* pop = _pop.Get();
    const Element* text = _popText.Get();
    if (!pop || !pop->ActiveSelf() || !text) return {};
    return std::string(text->As<zq::Label>()->Text());
}

}  // namespace zq
