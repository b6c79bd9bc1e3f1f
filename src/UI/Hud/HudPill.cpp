/*
 * Builds one pill's elements once, then rewrites its label and colours when the words, the
 * language or the alarm state differ from those last drawn. Tick asks the state callback, hides or
 * shows the pill, and places it beside the radar, whose width depends on whether it is folded. The
 * pointer handlers keep the hover flag and open or close the tip, while Tick and Hide bring an
 * open tip into line with the pill.
 */
#include "UI/Hud/HudPill.h"

#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Game/Text/ZqLang.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqBrand.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {

HudPill::HudPill(ZqHud& hud, Look look, std::function<State()> state, std::function<std::string()> tip,
                 std::function<void()> click)
    : _hud(hud), _look(std::move(look)), _state(std::move(state)), _tip(std::move(tip)) {
    Element& holder = ZqUi::NewRect(_look.Name, *hud.Root(), 0, 0, 0, 0);
    _holder = holder;
    CanvasImage& box = ZqBrand::Box(holder, "pill", 0, 0, 120, H, Color{0.05f, 0.06f, 0.09f, 0.78f}, 9, _look.Ring);
    Element& pill = *box.Owner();
    pill.HitTarget = true;
    _pill = pill;
    // The child is looked up and dereferenced only with a ring colour, since the box is given that
    // same optional.
    if (_look.Ring) _ring = *pill.FindDeep("ring");
    const Vec4 at = _look.IconRect;
    ZqBrand::Icon(pill, _look.Icon, at.x, at.y, at.z, at.w, _look.IconColour);
    // Texts of the services are shown as they stand.
    zq::Label& text = ZqBrand::Label(hud.Ui, pill, "", _look.LabelX, 0, _look.LabelW, H, 12, _look.Text,
                                     TextAnchor::MiddleLeft, true);
    text.Owner()->Name = "text";
    text.Owner()->HitTarget = false;
    _text = *text.Owner();
    ZqUiMouse& mouse = ZqUiMouse::Of(pill);
    // The handlers hold this object's address, so it must not move or die while the pill can still
    // get pointer events.
    mouse.Enter = [this](PointerEvent&) {
        _hover = true;
        ShowTip();
    };
    mouse.Exit = [this](PointerEvent&) {
        _hover = false;
        _hud.HideTip(_look.TipKey);
    };
    if (click) mouse.Left = [click = std::move(click)](PointerEvent&) { click(); };
    // Starts hidden; the first Tick whose state is wanted turns it on.
    pill.SetActive(false);
}

bool HudPill::Visible() const {
    const Element* pill = _pill.Get();
    return pill && pill->ActiveSelf();
}

std::string HudPill::ShownText() const {
    const Element* text = _text.Get();
    return text ? text->As<zq::Label>()->Text() : std::string();
}

float HudPill::Width() const {
    const Element* pill = _pill.Get();
    return pill ? pill->Layout().SizeDelta.x : 0;
}

float HudPill::Left() const {
    const Element* pill = _pill.Get();
    return pill ? pill->Layout().Position.x : 0;
}

void HudPill::ShowTip() {
    if (!Visible() || !_tip) return;
    const std::string tip = _tip();
    if (!tip.empty()) _hud.ShowTip(_look.TipKey, tip, *_pill.Get());
}

void HudPill::Hide() {
    Element* pill = _pill.Get();
    if (pill && pill->ActiveSelf()) pill->SetActive(false);
    // With the shown words forgotten, the next wanted Tick writes and measures again, even for the
    // same words.
    _shown.reset();
    // The tip is taken down here rather than left to an exit event from a pill that is already
    // hidden.
    if (_hover) {
        _hover = false;
        _hud.HideTip(_look.TipKey);
    }
}

void HudPill::Tick(float y) {
    Element* pill = _pill.Get();
    if (!pill || !_state) return;
    const State state = _state();
    if (!state.Wanted) {
        Hide();
        return;
    }
    if (!pill->ActiveSelf()) pill->SetActive(true);
    const std::string lang(ZqLang::Code());
    if (state.Text != _shown || lang != _lang || state.Alarm != _alarm) {
        _shown = state.Text;
        _lang = lang;
        _alarm = state.Alarm;
        zq::Label& text = *_text.Get()->As<zq::Label>();
        text.SetText(state.Text);
        text.SetTint(state.Alarm ? ZqBrand::Bad() : _look.Text);
        if (Element* ring = _ring.Get(); ring && _look.Ring)
            ring->As<CanvasImage>()->SetTint(state.Alarm ? ZqBrand::Bad() : *_look.Ring);
        // Measured after the new text is set: words 80.3 wide with an Extra of 27 give 81 + 27 =
        // 108.
        const float w = std::ceil(text.Measure().x) + _look.Extra;
        pill->SetSize({w, H});
        _text.Get()->SetSize({w, H});
        if (_hover) ShowTip();
    }
    const bool folded = _hud.Radar && _hud.Radar->RadarCollapsed();
    // Needs the width set above. On a screen 1280 wide, a pill of 108 lands at 1280 - 146 - 8 -
    // 108 = 1018, or at 1134 with the radar folded.
    const float x = ZqUi::Round(_hud.SW() - (folded ? RadarFolded : RadarW) - Gap - Width());
    const Vec2 at = pill->Layout().Position;
    if (at != Vec2(x, -y)) pill->SetPosition({x, -y});
}

}  // namespace zq
