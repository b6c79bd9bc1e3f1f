/*
 * Builds both windows in the constructor, feeds them whenever Update runs and places them when
 * Layout runs. Update takes its figures from the combat model or the login's override, sets the
 * fills, redraws the digits that changed, then steps the combat orb and the bar. A press on a mode
 * switch of the bar does not touch its picture: it changes the combat model or the local player,
 * and UpdateBar reads the resulting state back. The auction and wiki buttons and the side pieces
 * are children of the bar, so they share its scale and coordinates.
 */
#include "UI/Hud/HudGauges.h"

#include <cmath>

#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Text/ZqLang.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

using namespace ZqHudRules;

// The order must match the figure pairs in Update: entry i shows figures 2i and 2i + 1.
constexpr std::string_view GaugeIds[] = {"hp_gauge", "fp_gauge", "sp_gauge"};
constexpr ZqSpriteRef SideSprite{4, 11, 5};

// A hook may be unset, and calling an empty std::function throws, so such a press does nothing.
void Call(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

HudGauges::HudGauges(ZqHud& hud) : _hud(hud) {
    BuildGauge();
    BuildBar();
}

void HudGauges::BuildGauge() {
    Gauge = _hud.Win("CGUIGaugeExpWindow", 223, 69);
    ZqStacking::MarkWidget(Gauge->Root);
    const ZqSpriteRef toggle = Gauge->SpriteOf("hfs_toggle");
    for (int k = 0; k < 3; ++k) {
        CanvasImage& image = Gauge->SetSprite("hfs_toggle", toggle.WithFrame(k + 4), k);
        // The third switch starts transparent to agree with the initial false in the third entry
        // of PlateBarsOn.
        image.SetTint({1, 1, 1, k < 2 ? 1.0f : 0.0f});
        CanvasImage* shown = &image;
        ZqUiMouse& mouse = Gauge->Mouse("hfs_toggle", k);
        // The picture's alpha is the switch's state: above 0.5 means on, and a press turns 1 into
        // 0 or back. PlateBarsOn is derived from it here, so setting only one of the two elsewhere
        // would put them out of step.
        mouse.Left = [this, shown, toggle, k](PointerEvent&) {
            if (SpritePtr sprite = _hud.Ui.Skin.Get(toggle.WithFrame(k + 4))) shown->SetSprite(sprite);
            const float alpha = shown->Tint().A > 0.5f ? 0.0f : 1.0f;
            shown->SetTint({1, 1, 1, alpha});
            shown->SetEnabled(true);
            // A switched-off bar's switch stays clickable while it is transparent.
            shown->Owner()->HitTarget = true;
            PlateBarsOn[static_cast<size_t>(k)] = alpha > 0.5f;
        };
    }
}

void HudGauges::BuildBar() {
    Bar = _hud.Win("CGUIHotKeyBoard", BarW, BarH);
    ZqStacking::MarkWidget(Bar->Root);
    for (const std::string_view hidden :
         {"side_left", "side_right", "cash_sale_notice", "passthrough_left", "passthrough_right"}) {
        if (Bar->El(hidden)) Bar->Show(hidden, false);
    }
    if (Bar->El("exp_fill")) {
        Bar->Gauge("exp_fill", 0);
        // As the last sibling the strip is drawn over the fill, not under it.
        if (Bar->El("exp_strip")) Bar->Rect("exp_strip").SetAsLastSibling();
    }
    Bar->Button("toggle_auto_attack", [this] {
        CombatModel* combat = _hud.Login().Combat;
        if (!combat) return;
        const bool was = combat->AutoAttack;
        combat->AutoAttack = !was;
        // The message names the new mode but is chosen by the state before the flip, so a former
        // true gives the "off" text.
        combat->Message(was ? ZqLang::T(900011, "Auto attack off") : ZqLang::T(900010, "Auto attack on"));
    });
    Bar->Button("toggle_walk_run", [this] {
        if (LocalPlayer* local = _hud.Login().Local ? _hud.Login().Local() : nullptr) local->ToggleRun();
    });
    Bar->Button("toggle_peace_combat", [this] {
        if (CombatModel* combat = _hud.Login().Combat) combat->ToggleCombatMode();
    });
    // The lambda keeps only this and looks the hook up at the press, so a hook set after the bar
    // was built still works.
    Bar->Button("btn_inventory", [this] { Call(_hud.Login().Ask.ToggleInventory); });
    Bar->Button("btn_options", [this] { Call(_hud.Login().Ask.ToggleOptions); });
    Bar->Button("btn_game_system", [this] {
        ZqGameMenu& menu = *_hud.GameMenu;
        menu.Visible() ? menu.Close() : menu.Open();
    });
    Bar->Button("btn_shop", [this] { Call(_hud.Login().Ask.ToggleCashShop); });
    Bar->Button("btn_chat", [this] { _hud.ToggleChatWindow(); });
    KitButton("btn_auction", 950, 32, 905400, "Auction", [this] { Call(_hud.Login().Ask.ToggleAuction); });
    KitButton("btn_wiki", 1023, 32, 906600, "Wiki", [this] { Call(_hud.Login().Ask.OpenWiki); });
}

// Adds a button that the bar's own look-up by id does not serve; BarRect finds it by its handle. A
// name other than "btn_auction" lands in _wiki, so a further button needs a handle of its own.
// BarRect repeats the size of 70 by 21, and the two must stay equal.
void HudGauges::KitButton(std::string_view name, float x, float y, int text, std::string_view english,
                          std::function<void()> click) {
    Element& button = ZqUiKit::Button(_hud.Ui, Bar->Root, {1, 1, 0}, {1, 1, 1}, {1, 1, 2}, x, y, 70, 21,
                                      ZqLang::T(text, english), ZqUiKit::Hex("#E8E8E8"), std::move(click));
    button.Name = std::string(name);
    if (Element* label = button.Find("label")) {
        if (zq::Label* text = label->As<zq::Label>()) {
            TextStyle style = text->Style();
            // Captions differ in length between languages; best fit lets them shrink, down to size
            // 8, to stay inside the button.
            style.BestFit = true;
            style.MinSize = 8;
            text->SetStyle(style);
        }
    }
    (name == "btn_auction" ? _auction : _wiki) = button;
}

// An override replaces all four pairs together, and only when it gives at least eight values; a
// shorter list is ignored. Level, orb and bar still come from the combat model.
void HudGauges::Update(CombatModel& c, float dt) {
    std::array<int, 8> figures{c.Hp, c.MaxHp, c.Fp, c.MaxFp, c.Sp, c.MaxSp, c.Dp, c.MaxDp};
    bool overridden = false;
    if (const auto& override = _hud.Login().GaugeOverride) {
        if (const std::vector<int> unit = override(); unit.size() >= 8) {
            std::copy_n(unit.begin(), 8, figures.begin());
            overridden = true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int value = figures[static_cast<size_t>(2 * i)], max = figures[static_cast<size_t>(2 * i + 1)];
        Gauge->Gauge(GaugeIds[i], GaugeFill(value, max), 0);
        auto& shown = _figuresShown[static_cast<size_t>(i)];
        if (shown != std::pair(value, max)) {
            shown = {value, max};
            Gauge->Digits("gauge_text", GaugeText(value, max), i);
        }
    }
    // 30 of 120 gives 0.25. With a maximum below 1 there is nothing to divide by: the own gauge
    // then shows full, an overridden one empty.
    const float dp = figures[7] >= 1 ? static_cast<float>(figures[6]) / static_cast<float>(figures[7])
                     : overridden    ? 0.0f
                                     : 1.0f;
    const ZqSpriteRef dpSprite = Gauge->SpriteOf("dp_gauge");
    if (dpSprite.Valid()) Gauge->SetSprite("dp_gauge", dpSprite.WithFrame(DpFrame(dp)));
    CanvasImage& dpImage = Gauge->ImageOf(Gauge->Rect("dp_gauge"));
    dpImage.SetKind(ImageKind::Filled);
    // The amount is held between 0 and 1, so 150 of 100 draws as full, while DpFrame above
    // receives the unclamped 1.5.
    dpImage.SetFill({.Method = FillMethod::Vertical, .Amount = std::isnan(dp) ? 0 : std::clamp(dp, 0.0f, 1.0f)});
    UpdateOrb(c, dt);
    if (c.Level != _levelShown) {
        _levelShown = c.Level;
        Gauge->Digits("level", std::to_string(c.Level), 0, "center");
    }
    UpdateBar(c);
}

void HudGauges::UpdateBar(CombatModel& c) {
    if (Bar->El("exp_fill")) {
        CanvasImage& fill = Bar->ImageOf(Bar->Rect("exp_fill"));
        // Progress is shown by the width of the element, so the picture must be a simple one; a
        // filled kind would cut it a second time.
        if (fill.Kind() != ImageKind::Simple) fill.SetKind(ImageKind::Simple);
        const Vec2 size{ExpFillWidth(c.ExpRate), 6};
        if (Bar->Rect("exp_fill").Layout().SizeDelta != size) Bar->Rect("exp_fill").SetSize(size);
    }
    if (c.ExpRate != _expShown) {
        _expShown = c.ExpRate;
        const std::string exp = ExpText(c.ExpRate);
        Element& text = Bar->Rect("exp_text");
        const auto n = static_cast<float>(exp.size());
        // Each character counts 7 units and the right edge stays at 151: five characters start at
        // 116 and are 35 wide.
        ZqUi::Place(text, 151 - 7 * n, 34);
        if (text.Layout().SizeDelta != Vec2(7 * n, 9)) text.SetSize({7 * n, 9});
        Bar->Digits("exp_text", exp);
    }
    const LocalPlayer* local = _hud.Login().Local ? _hud.Login().Local() : nullptr;
    const std::pair<std::string_view, bool> toggles[] = {
        {"toggle_auto_attack", c.AutoAttack},
        {"toggle_walk_run", local && local->Mode == MoveType::Run},
        {"toggle_peace_combat", c.CombatMode},
    };
    // Without a local player the walk switch shows its off picture. A sprite that can't be found
    // leaves the former picture in place.
    for (const auto& [id, on] : toggles) {
        const ZqSpriteRef want = Bar->SpriteOf(id, on ? std::optional<std::string_view>("on") : std::nullopt);
        CanvasImage& image = Bar->ImageOf(Bar->Rect(id));
        const SpritePtr sprite = _hud.Ui.Skin.Get(want);
        if (sprite && image.GetSprite() != sprite) image.SetSprite(sprite);
    }
}

// OrbT is the time spent in the present state; a change restarts it at 0 without counting that
// call's dt. Both are kept before the element is looked up, so they stay right even if the window
// has no "combat_orb".
void HudGauges::UpdateOrb(CombatModel& c, float dt) {
    const int state = ZqHudRules::OrbState(c.BattleLeftMs());
    if (state == OrbState) {
        OrbT += dt;
    } else {
        OrbState = state;
        OrbT = 0;
    }
    if (!Gauge->El("combat_orb")) return;
    if (!_orb) {
        Element& orb = Gauge->Rect("combat_orb");
        if (Gauge->El("level")) orb.SetSiblingIndex(Gauge->Rect("level").SiblingIndex());
        if (!orb.GetGraphic()) orb.Show<CanvasImage>();
        // The orb is decoration and must not catch presses meant for what lies beneath it.
        orb.HitTarget = false;
        _orb = orb;
    }
    CanvasImage& image = *_orb.Get()->As<CanvasImage>();
    if (state == 1) {
        image.SetEnabled(false);
        // Forgetting the frame makes the next animation set its first picture again.
        _orbFrameShown = -1;
        return;
    }
    const ZqSpriteRef sheet = Gauge->SpriteOf("combat_orb", state == 0 ? "enter_combat" : "combat_ending");
    const Vec2 size = _hud.Ui.SpriteSize(sheet);
    // The entering sheet is a grid read row by row, the ending sheet a single row. In a grid of
    // four columns, for example, frame 6 is cut from column 2 of row 1, both counted from 0.
    const int columns = state == 0 ? OrbEnterColumns : OrbEndColumns, rows = state == 0 ? OrbEnterRows : 1;
    const int frame = OrbFrame(state, OrbT);
    const float cw = size.x / static_cast<float>(columns), ch = size.y / static_cast<float>(rows);
    if (!sheet.Valid() || cw <= 0 || ch <= 0) {
        image.SetEnabled(false);
        return;
    }
    // The key joins state and frame, so frame 3 of the ending is 203 and differs from frame 3 of
    // the entering, which is 3.
    const int key = state * 100 + frame;
    if (key != _orbFrameShown) {
        _orbFrameShown = key;
        image.SetSprite(_hud.Ui.Skin.Sub(sheet.Pack, sheet.Group, sheet.Frame, cw * static_cast<float>(frame % columns),
                                         ch * static_cast<float>(frame / columns), cw, ch));
    }
    image.SetEnabled(image.GetSprite() != nullptr);
}

// The scale sits on the bar's root, so the bar is centred and set on the bottom edge by its scaled
// size. WikiSpot replaces the place given in BuildBar; the auction button keeps its own.
void HudGauges::Layout() {
    const float sw = _hud.SW(), sh = _hud.SH(), s = _hud.BarScale();
    Gauge->SetPos({0, 0});
    Bar->Root.SetScale({s, s});
    Bar->SetPos({ZqUi::Round((sw - BarW * s) / 2), sh - BarH * s});
    LayoutSides(s);
    const auto [wx, wy] = WikiSpot(sw, s);
    if (Element* wiki = _wiki.Get()) ZqUi::Place(*wiki, wx, wy);
}

// Changes visibility only; Update goes on filling the hidden bar.
void HudGauges::LayoutTouch() {
    Bar->SetVisible(false);
}

void HudGauges::LayoutSides(float s) {
    const float sw = _hud.SW();
    const bool wide = sw > BarW;
    for (const std::string_view side : {"side_left", "side_right"}) {
        if (Bar->El(side)) Bar->Show(side, wide);
    }
    for (size_t i = 0; i < 2; ++i) {
        // Made on the first layout and reused afterwards. Each goes to the front of the sibling
        // list, so the bar's own pieces are drawn over them and the stretch over the outer cap.
        if (!_stretch[i]) {
            Element& stretch = _hud.Ui.Sprite(Bar->Root, SideSprite, 0, 0, 1, BarH);
            stretch.SetAsFirstSibling();
            _stretch[i] = stretch;
            Element& outer = _hud.Ui.Sprite(Bar->Root, SideSprite.WithFrame(6), 0, 0, 8, BarH);
            outer.SetAsFirstSibling();
            _outer[i] = outer;
        }
        // Hidden before anything is decided, so that the early returns below leave no piece
        // standing from a wider screen.
        _stretch[i].Get()->SetActive(false);
        _outer[i].Get()->SetActive(false);
    }
    if (!wide) return;
    // In the bar's own units it spans 0 to BarW, so a negative x lies left of it.
    if (Bar->El("side_left")) ZqUi::Place(Bar->Rect("side_left"), -51, 0);
    if (Bar->El("side_right")) ZqUi::Place(Bar->Rect("side_right"), BarW, 0);
    const BarSides plan = SidesFor(sw, s);
    if (!plan.Stretches) return;
    // A piece without a sprite or width stays hidden, as it was set above.
    const auto show = [this](Element& piece, const ZqSpriteRef& ref, float x, float w) {
        const SpritePtr sprite = _hud.Ui.Skin.Get(ref);
        if (!sprite || w <= 0) return;
        piece.As<CanvasImage>()->SetSprite(sprite);
        piece.As<CanvasImage>()->SetEnabled(true);
        ZqUi::Place(piece, x, 0);
        piece.SetSize({w, BarH});
        piece.SetActive(true);
    };
    if (plan.Caps) {
        show(*_outer[0].Get(), SideSprite.WithFrame(plan.LeftCapFrame), plan.LeftCapX, plan.CapW);
        show(*_outer[1].Get(), SideSprite.WithFrame(plan.RightCapFrame), plan.RightCapX, plan.CapW);
    }
    // A reversed span is cut to zero, which show skips: from 10 to 4 gives -6, then 0.
    show(*_stretch[0].Get(), SideSprite, plan.LeftFrom, std::max(0.0f, plan.LeftTo - plan.LeftFrom));
    show(*_stretch[1].Get(), SideSprite, plan.RightFrom, std::max(0.0f, plan.RightTo - plan.RightFrom));
}

// The result is in the bar's unscaled units with y counted downwards, while the layout stores y
// negated: the auction button, placed at 950, 32, is stored with y -32 and returned as 950, 32,
// 70, 21.
std::optional<Vec4> HudGauges::BarRect(std::string_view id) const {
    if (!Bar) return std::nullopt;
    if (id == "btn_auction" || id == "btn_wiki") {
        const Element* button = (id == "btn_auction" ? _auction : _wiki).Get();
        if (!button) return std::nullopt;
        return Vec4(button->Layout().Position.x, -button->Layout().Position.y, 70, 21);
    }
    if (!Bar->El(id)) return std::nullopt;
    return Bar->RectOf(id);
}

// The width is the one UpdateBar last set from the experience rate, so it shows the progress
// itself.
std::optional<Vec4> HudGauges::ExpFillRect() const {
    if (!Bar || !Bar->El("exp_fill")) return std::nullopt;
    const Element& fill = const_cast<ZqUiWindow&>(*Bar).Rect("exp_fill");
    return Vec4(fill.Layout().Position.x, -fill.Layout().Position.y, fill.Layout().SizeDelta.x,
                fill.Layout().SizeDelta.y);
}

}  // namespace zq
