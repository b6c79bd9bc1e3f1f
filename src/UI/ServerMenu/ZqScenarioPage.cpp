/*
 * Lets the player choose one skill scenario, fill its bars and drag it out of the menu. The chosen
 * index _sel decides what Build, Refresh, Pick and Clear work on, and it stays when Forget drops
 * the widget pointers. Choosing another scenario goes through the menu's SetTab, which rebuilds
 * the page for the new index and then refreshes it. The scenario data, the icon, saving and the
 * cursor are reached through the menu's request hooks, which are tested first, so an unbound hook
 * only skips its step.
 */
#include "UI/ServerMenu/ZqScenarioPage.h"

#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/ServerMenu/ServerMenuPaint.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;
using Tab = ZqServerMenuWindow::Tab;

constexpr int32_t TextName = 906531;

// Indices count from 0 and the names from 1, so index 0 gives "Scenario 1" in the English text.
std::string Name(int32_t i) {
    return ZqLang::F(TextName, "Scenario %d", i + 1);
}

}  // namespace

// _iconShown has to be reset together with Icon: Refresh sets a sprite only when it differs from
// _iconShown, so a remembered one would leave the rebuilt image without its picture.
void ZqScenarioPage::Forget() {
    Chips.clear();
    Title = Head = nullptr;
    Icon = nullptr;
    Handle = nullptr;
    ClearButton = nullptr;
    _iconShown = nullptr;
}

void ZqScenarioPage::Build(Element& page) {
    Forget();
    ZqUi& ui = _menu.Ui();
    ZqBrand::Label(ui, page,
                   ZqLang::T(906532,
                             "One press on the quick-slot bar: the buffs that ran out, the debuffs on the "
                             "target, then the attack series once"),
                   16, 0, 568, 36, 12, Muted(), TextAnchor::MiddleLeft, false, false, true)
        .Owner()
        ->Name = "help";
    float x = 16;
    for (int32_t i = 0; i < ZqScenarios::Count; ++i) {
        const std::string label = Name(i);
        const float w = std::ceil(TextWidth(ui, label, 12)) + 28;
        auto chip = MakeButton(
            ui, page, Kind::Chip, x, 44, w, 28, label,
            [this, i] {
                // _sel must change before SetTab, because the rebuild reads it for the selected
                // chip, the heading and the three bars.
                _sel = i;
                _menu.SetTab(Tab::Scenarios);
            },
            14, 12);
        chip->Rect->Name = "scenario" + std::to_string(i + 1);
        chip->Selected = i == _sel;
        chip->Paint();
        Chips.push_back(std::move(chip));
        x += w + 6;
    }
    ZqFarmBarRows& bars = _menu.Bars();
    Head = &bars.Head(page, Name(_sel), 86);
    bars.Row(page, false, ZqFarmBars::Attack, 108, ZqLang::T(902183, "Attack"), ZqLang::T(902190, "in slot order"),
             _sel);
    bars.Row(page, false, ZqFarmBars::Buff, 158, ZqLang::T(902184, "Buffs"), ZqLang::T(906540, "if they ran out"),
             _sel);
    bars.Row(page, false, ZqFarmBars::Debuff, 208, ZqLang::T(902185, "Debuffs"), ZqLang::T(902192, "once per target"),
             _sel);

    Element& handle = *ZqBrand::Box(page, "handle", 16, 270, 438, 58, Bg3(), 10, Line()).Owner();
    handle.HitTarget = true;
    Handle = &handle;
    Element& slot = ZqUi::NewRect("icon", handle, 10, 10, 38, 38);
    Fill(slot.Show<CanvasImage>(), Round(6), Bg2());
    slot.HitTarget = true;
    Icon = &ZqIconCell::IconImage(slot, "sc");
    // Stays off until Refresh has a sprite for it, so an empty scenario shows just the slot's
    // background.
    Icon->SetEnabled(false);
    Title = &ZqBrand::Label(ui, handle, "", 60, 4, 368, 50, 13, Ink(), TextAnchor::MiddleLeft, false, false, true);
    Title->Owner()->Name = "drag";
    // The drag starts on the press, from the icon or anywhere on the handle.
    for (Element* from : {&slot, &handle}) {
        ZqUiMouse& relay = ZqUiMouse::Of(*from);
        relay.PressActs = true;
        relay.Left = [this](PointerEvent&) { Pick(); };
    }
    ClearButton =
        MakeButton(ui, page, Kind::Ghost, 468, 284, 116, 30, ZqLang::T(906534, "Clear"), [this] { Clear(); }, 8, 12);
    ClearButton->Rect->Name = "clear";
    _menu.SizeToPage(PageHeight);
}

void ZqScenarioPage::Refresh() {
    _menu.Bars().Update(true);
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqScenarios* scenarios = ask.Scenarios ? ask.Scenarios() : nullptr;
    // Without a model the page reads as an empty scenario, and no icon is asked for.
    const bool empty = !scenarios || scenarios->IsEmpty(_sel);
    SpritePtr sprite = !empty && ask.ScenarioIcon ? ask.ScenarioIcon(_sel) : nullptr;
    if (Icon) {
        if (sprite != _iconShown) Icon->SetSprite(sprite);
        Icon->SetEnabled(sprite != nullptr);
    }
    _iconShown = sprite;
    if (empty) {
        Paint(Title, ZqLang::T(906535, "This scenario is empty: set it up in the server menu, Scenarios tab"), Muted());
    } else {
        Paint(Title, Name(_sel) + ": " + ZqLang::T(906533, "Drag to the quick-slot bar"), Ink());
    }
}

void ZqScenarioPage::Pick() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    if (!ask.Held || !ask.PickUp) return;
    const ZqScenarios* scenarios = ask.Scenarios ? ask.Scenarios() : nullptr;
    // An empty scenario ends the press here, before the cursor is looked at, so it neither picks
    // anything up nor ends a running drag.
    if (!scenarios || scenarios->IsEmpty(_sel)) return;
    if (ask.Held()) {
        if (ask.EndDrag) ask.EndDrag("scenario");
        return;
    }
    ask.PickUp(HeldScenario{.Index = _sel});
    ZqSound::Play(PickSound, 1);
}

void ZqScenarioPage::Clear() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    ZqScenarios* scenarios = ask.Scenarios ? ask.Scenarios() : nullptr;
    // Null without a model or without an item for _sel; then nothing is cleared, saved or
    // repainted.
    ZqFarmBars* bars = scenarios ? scenarios->Item(_sel) : nullptr;
    if (!bars) return;
    for (int bar = 0; bar < ZqFarmBars::Count; ++bar)
        bars->ClearBar(bar);
    if (ask.SaveScenarios) ask.SaveScenarios();
    _menu.Refresh();
}

void ZqScenarioPage::Show(int32_t i) {
    if (!ZqScenarios::Valid(i)) return;
    _sel = i;
    // On another tab only _sel changes, and the next Build of this page picks it up.
    if (_menu.Current() == Tab::Scenarios) _menu.SetTab(Tab::Scenarios);
}

}  // namespace zq
