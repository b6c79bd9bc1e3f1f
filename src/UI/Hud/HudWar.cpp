/*
 * Turns war events into three displays with different lifetimes. The HP window and the clock
 * window are built on their first show and afterwards only hidden and shown again, while each
 * banner is a new element that is destroyed when its time is up or another replaces it.
 * `UpdateWarHud` stores the frame's time in `_now`, and the show methods start the clock and the
 * banner from that stored time, so it has to run each frame for both to advance.
 */
#include "UI/Hud/HudWar.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr int BannerPack = 26, EmblemGroup = 4;
// All are counted from the banner's start: it shrinks to its normal size during the first 0.15 s,
// is opaque until 2.15 s, and has faded out at 2.15 + 0.7 = 2.85 s.
constexpr float PopSeconds = 0.15f, FadeFrom = 2.15f, FadeSeconds = 0.7f;
const GraphicEffect Shadow{GraphicEffect::Shadow, Color(0, 0, 0, 204.0f / 255), {1, -1}};

}  // namespace

HudWar::HudWar(ZqHud& hud) : _hud(hud) {}

HudWar::~HudWar() = default;

// Both windows stay built for the next show, but the banner is destroyed. An open HP window plays
// its closing sound here too.
void HudWar::Forget() {
    HideCrystalHp();
    HideBattleTime();
    if (Element* banner = _banner.Get()) banner->Destroy();
    _banner = {};
}

// Also false before the window has first been built, which lets `HideCrystalHp` use it as its only
// guard.
bool HudWar::CrystalHpOpen() const {
    const Element* crystal = _crystal.Get();
    return crystal && crystal->ActiveSelf();
}

void HudWar::BuildCrystal() {
    if (_crystal) return;
    ZqUi& ui = _hud.Ui;
    float longest = 0;
    // The race names are measured in the same font and size as the labels below, so that the name
    // column fits the longest of them.
    for (int race = 0; race < 3; ++race) {
        zq::Label probe(ZqStep3Data::Text(race));
        TextStyle style = probe.Style();
        style.Face = ui.Font();
        style.Size = 12;
        probe.SetStyle(style);
        longest = std::max(longest, probe.Measure().x);
    }
    const float l = std::ceil(longest);
    // The width is the name column, a gap of 5 and a trough of 134. If the longest name measures
    // 47.3, `l` is 48, the troughs start at 53 and the window is 187 wide.
    Element& win = ZqUi::NewRect("CGUICrystalHPWindow", *_hud.Root(), 18, 71, l + 139, 40);
    ZqStacking::MarkWidget(win);
    // The trough is cut from the whole sprite by fractions of its size; when the skin reports no
    // width there is nothing to cut and the sprite stays null.
    const Vec2 whole = ui.Skin.Size(ZqUiSkin::Main, 0, 0);
    const SpritePtr trough = whole.x > 0 ? ui.Skin.Sub(ZqUiSkin::Main, 0, 0, whole.x * 0.372f, whole.y * 0.624f,
                                                       whole.x * 0.601f, whole.y * 0.159f)
                                         : nullptr;
    for (int r = 0; r < 3; ++r) {
        const float y = -1 + 15 * static_cast<float>(r);
        zq::Label& name = ui.Label(win, ZqStep3Data::Text(r), 0, y, l, 12, TextAnchor::MiddleRight, std::nullopt, 12);
        name.SetEffects({Shadow});
        Element& back = ZqUi::NewRect("trough", win, l + 5, y + 1, 134, 10);
        back.Show<CanvasImage>(trough);
        back.SetPivot({0.5f, 0.5f});
        // With the pivot in the middle the place means the centre, so half of 134 x 10 is added
        // and the trough stays where it was made.
        ZqUi::Place(back, l + 5 + 67, y + 1 + 5);
        Element& bar = ui.Sprite(win, {ZqUiSkin::Main, 0, 1}, l + 9, y + 1, 124, 11);
        CanvasImage& fill = *bar.As<CanvasImage>();
        fill.SetKind(ImageKind::Filled);
        fill.SetFill({.Method = FillMethod::Horizontal, .Amount = 0});
        _crystalBar[static_cast<size_t>(r)] = bar;
        zq::Label& pct = ui.Label(win, "", l + 5, y, 134, 12, TextAnchor::MiddleCenter, std::nullopt, 12);
        pct.SetEffects({Shadow});
        _crystalPct[static_cast<size_t>(r)] = *pct.Owner();
    }
    win.SetActive(false);
    _crystal = win;
}

void HudWar::ShowCrystalHp(const std::vector<uint16_t>& rates) {
    BuildCrystal();
    Element& win = *_crystal.Get();
    // Rates may arrive repeatedly while the window is open; the sound belongs to the opening
    // alone.
    if (!win.ActiveSelf()) {
        win.SetActive(true);
        ZqSound::Play(ZqUiKit::OpenSound);
    }
    // Rates beyond the third are ignored, and a race without a rate in a shorter list keeps its
    // last bar and text.
    for (size_t i = 0; i < std::min<size_t>(rates.size(), 3); ++i) {
        // A rate of 7550 gives 0.755, which fills that share of the bar and reads as 75%, since
        // the cast below drops the fraction. Anything over 10000 is held at a full bar.
        const float x = std::min(static_cast<float>(rates[i]) / 10000, 1.0f);
        CrystalRates[i] = x;
        _crystalBar[i].Get()->As<CanvasImage>()->SetFill({.Method = FillMethod::Horizontal, .Amount = x});
        _crystalPct[i].Get()->As<zq::Label>()->SetText(Format("{0,3}%", static_cast<int>(x * 100)));
    }
}

void HudWar::HideCrystalHp() {
    if (!CrystalHpOpen()) return;
    _crystal.Get()->SetActive(false);
    ZqSound::Play(273001);
}

void HudWar::BuildBattleTime() {
    if (_battleTime) return;
    _battleTime = _hud.Win("CGUIBattleTime", ClockW, ClockH);
    ZqStacking::MarkWidget(_battleTime->Root);
    zq::Label& title =
        _battleTime->Text("title", ZqStep3Data::Text(ClockTitleText), 0, std::nullopt, TextAnchor::MiddleCenter);
    ZqUi::Place(*title.Owner(), 0, 6);
    title.Owner()->SetSize({ClockW, 14});
    Element& clock = _battleTime->Rect("clock");
    ZqUi::Place(clock, 11, 40);
    clock.SetSize({135, 15});
    if (_battleTime->Has("frame")) _battleTime->DragBy(_battleTime->Rect("frame"));
    _battleTime->SetVisible(false);
}

void HudWar::ShowBattleTime(int seconds, bool down, int titleText) {
    BuildBattleTime();
    BattleClock.Show(seconds, down, _now);
    // A `titleText` of zero or less leaves the title that the window already has.
    if (titleText > 0) {
        _battleTime->Text("title", ZqStep3Data::Text(titleText), 0, std::nullopt, TextAnchor::MiddleCenter);
    }
    // The place is set anew on every show, so a window dragged elsewhere returns to its corner.
    _battleTime->SetPos(ClockPlace());
    _battleTime->SetVisible(true);
    // Writes the digits at once instead of leaving the window without the current time until the
    // next frame.
    TickBattleTime(_now);
}

Vec2 HudWar::ClockPlace() const {
    const float x = _hud.SW() - ClockW, below = _hud.SH() - 101;
    if (_hud.TouchActive) return {x, below};
    // The bar's right end holds the auction and wiki buttons, and the cash shop's event box stands over it: the
    // clock sits above that box, where it covers nothing that the player reads or clicks.
    const float boxTop = ZqHudRules::SaleBoxTop(_hud.SW(), _hud.SH());
    // The higher of the two places wins. On a 1024 x 768 screen with the box's top at 650, the
    // clock stands at x = 867 and y = min(667, 650 - 67 - 4) = 579.
    return {x, std::min(below, ZqUi::Round(boxTop - ClockH - ClockGap))};
}

void HudWar::HideBattleTime() {
    if (_battleTime) _battleTime->SetVisible(false);
    BattleClock.Hide();
}

void HudWar::TickBattleTime(float now) {
    if (!BattleClock.Open || !_battleTime) return;
    const int s = BattleClock.Seconds(now);
    // The colon shows on even seconds of the running time and is a blank on odd ones, so it
    // blinks.
    const char* separator = static_cast<int64_t>(std::floor(now)) % 2 == 0 ? ":" : " ";
    // Hours and minutes only: 5430 seconds read as 01:30.
    const std::string text = Format("{0:00}{1}{2:00}", s / 3600, separator, s / 60 % 60);
    // The digits are rebuilt only when the text differs, which the blinking separator brings about
    // once a second rather than every frame.
    if (text == BattleTimeText) return;
    BattleTimeText = text;
    _battleTime->Digits("clock", text, 0, "center");
}

std::string HudWar::WordPack(std::string_view language) {
    return "lang/" + std::string(language) + "/cribattle";
}

void HudWar::ShowBattleBanner(int n, int race) {
    if (Element* old = _banner.Get()) old->Destroy();
    ZqUi& ui = _hud.Ui;
    const float sw = _hud.SW(), sh = _hud.SH();
    // The pieces shrink on screens narrower than 1024 units, to 0.78125 of their size at 800, but
    // never grow beyond it.
    const float s = std::min(1.0f, sw / 1024);
    Element& banner = ZqUi::NewRect("CGUIBattleScene banner " + std::to_string(n), *_hud.Root(), 0, 0, sw, sh);
    // The banner covers the whole screen, so it must not take the pointer from what lies beneath.
    banner.HitTarget = false;
    ZqStacking::MarkSeeThrough(banner);
    // It pops in about the screen's centre.
    banner.SetPivot({0.5f, 0.5f});
    ZqUi::Place(banner, sw / 2, sh / 2);
    const auto piece = [&](std::string name, std::string_view pack, int group, int frame, float cx) {
        const Vec2 size = ui.Skin.Size(pack, group, frame);
        const SpritePtr sprite = ui.Skin.Get(pack, group, frame);
        // A piece without a sprite or a width is left out, and the others still appear.
        if (!sprite || size.x <= 0) return;
        Element& image = ZqUi::NewRect(std::move(name), banner, 0, 0, size.x * s, size.y * s);
        image.Show<CanvasImage>(sprite);
        image.HitTarget = false;
        image.SetPivot({0.5f, 0.5f});
        ZqUi::Place(image, ZqUi::Round(cx), ZqUi::Round(0.4f * sh));
    };
    const std::string_view skin = *ZqUiSkin::Rel(BannerPack);
    // The word piece is lettered in the player's language when the content has that language's pack; else the skin's
    // own lettering stands.
    const std::string lettered = WordPack(ZqLang::Code());
    piece("battle", skin, n, 1, 0.25f * sw);
    piece("word", ui.Skin.Get(lettered, n, 0) ? std::string_view(lettered) : skin, n, 0, 0.75f * sw);
    // A race outside 0 to 2 is moved to the nearest valid emblem, so -1 shows frame 0.
    piece("emblem", skin, EmblemGroup, std::clamp(race, 0, 2), 0.5f * sw);
    _banner = banner;
    _bannerAt = _now;
    BattleClock.ShowBanner(n, _now);
    ++BannersShown;
    ZqSound::Play(n + BannerSoundBase);
    // Applies the enlarged starting scale right away, so that the banner is not seen at its normal
    // size first.
    TickBanner(_now);
}

void HudWar::TickBanner(float now) {
    Element* banner = _banner.Get();
    if (!banner) return;
    const float t = now - _bannerAt;
    // The scale falls evenly from 1.4 to 1; halfway through the pop, at 0.075 s, it is 1.2.
    const float scale = t < PopSeconds ? 1.4f - 0.4f * (t / PopSeconds) : 1;
    banner->SetScale({scale, scale});
    // Past the opaque time the alpha falls evenly: at 2.5 s it is 1 - 0.35 / 0.7 = 0.5.
    banner->SetAlpha(t < FadeFrom ? 1 : std::clamp(1 - (t - FadeFrom) / FadeSeconds, 0.0f, 1.0f));
    if (t > ZqBattleClock::BannerLife) {
        banner->Destroy();
        _banner = {};
    }
    // Reached only while a banner stands, including the frame that has just destroyed it. When the
    // model's tick returns true and leaves the clock closed, the clock's window is hidden with it.
    if (BattleClock.Tick(now) && !BattleClock.Open && _battleTime) _battleTime->SetVisible(false);
}

void HudWar::UpdateWarHud(float now) {
    _now = now;
    TickBattleTime(now);
    TickBanner(now);
}

}  // namespace zq
