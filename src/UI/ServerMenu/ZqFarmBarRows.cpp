/*
 * Builds rows of skill slots and turns presses and drops on them into changes of the stored bars.
 * Row creates a bar's elements and adds a BarView; the slot handlers keep the row's index into
 * that list and no pointer. The codes themselves stay with their owner, which BarsOf looks up anew
 * on each call from the training flag and the scenario. SlotLeft and TakeOff edit the codes and
 * end in BarsChanged, which saves, runs the menu's callback and renews an open tip. Update then
 * brings icons, dimming and cooldown sweeps in line with the codes, touching little that has not
 * changed.
 */
#include "UI/ServerMenu/ZqFarmBarRows.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Autofarm/SkillKinds.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/Training/ZqTrainingSettings.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;

// The bar's background in the classic skin.
constexpr int ArtPack = 4, ArtGroup = 1, ArtFrame = 0, StepsFrame = 1;
// The sweep is the slot's own icon tinted black at this opacity, so the icon still shows through
// it.
constexpr float SweepAlpha = 0.6f;

/// The window's own answers; any other id is a numbered game text.
struct OwnText {
    int32_t Id;
    std::string_view English;
};
// TextOf searches this table first. An id of the bars that has no row here would be looked up
// among the game texts instead.
constexpr OwnText OwnTexts[] = {
    {ZqFarmBars::TextAttackOnly, "Only attack skills and forces go on this bar"},
    {ZqFarmBars::TextBuffOnly, "Only buffs go on this bar"},
    {ZqFarmBars::TextDebuffOnly, "Only debuffs go on this bar"},
    {ZqFarmBars::TextNotSf, "Only skills and forces go on this bar"},
    {ZqFarmBars::TextNoMastery, "This skill or force trains nothing at the dummy"},
};

// Splits a slot code into its top four bits and its low twelve: 0x3005 asks for entry 5 of group
// 3. The result can be null for a filled slot too, so callers check it.
const SfDef* SfOf(uint16_t code) {
    return code == ZqFarmBars::Empty ? nullptr : ZqStep3Data::Sf(code >> 12, code & 0xFFF);
}

}  // namespace

// The ui and the requests are kept by reference and must outlive this object; the owner pointer is
// merely passed on with the tips.
ZqFarmBarRows::ZqFarmBarRows(ZqUi& ui, const ZqServerMenuRequests& requests, const void* owner,
                             std::function<void()> changed)
    : _ui(ui), _requests(requests), _owner(owner), _changed(std::move(changed)) {}

ZqFarmBarRows::~ZqFarmBarRows() = default;

// A scenario of 0 or more wins over the training flag. Scenario 2, bar 1, slot 7 gives "s21_7";
// the autofarm's bar 0, slot 3 gives "a0_3". ShowTip and HideTip must be given the same key for a
// slot.
std::string ZqFarmBarRows::SlotKey(bool training, int32_t scenario, int32_t bar, int32_t slot) {
    const std::string owner = scenario >= 0 ? "s" + std::to_string(scenario) : training ? "t" : "a";
    return owner + std::to_string(bar) + "_" + std::to_string(slot);
}

// Title and hint share one line: the hint is right-aligned and ends at 584, where the title's box
// ends as well.
zq::Label& ZqFarmBarRows::Head(Element& parent, std::string_view title, float y) {
    zq::Label& head = ZqBrand::Label(_ui, parent, title, 16, y, 568, 18, 13, Gold2(), TextAnchor::MiddleLeft, true);
    head.Owner()->Name = "section";
    ZqBrand::Label(_ui, parent, ZqLang::T(TextHint, "Drag skill and force icons here; Alt+click removes"), 166, y, 418,
                   18, 11, Dim(), TextAnchor::MiddleRight)
        .Owner()
        ->Name = "barhint";
    return head;
}

// The new view is added at the very end, once its pointers are filled in. Until the next Update
// the slots show no icon, whatever the bar holds.
void ZqFarmBarRows::Row(Element& parent, bool training, int32_t bar, float y, std::string_view title,
                        std::string_view subtitle, int32_t scenario) {
    const std::string name = "bar" + std::to_string(bar);
    ZqBrand::Label(_ui, parent, title, 16, y + 5, 120, 18, 13, Ink(), TextAnchor::MiddleLeft, true).Owner()->Name =
        name + "_title";
    ZqBrand::Label(_ui, parent, subtitle, 16, y + 23, 122, 16, 11, Muted()).Owner()->Name = name + "_sub";

    Element& root = ZqUi::NewRect(name, parent, BarX, y, BarW, BarH);
    root.HitTarget = true;
    // The skin's bar art only when its frame is large enough to hold the cut; else the modern rounded box.
    SpritePtr art;
    // The cut needs a frame of at least 461 by 46: it starts 21 in and is 440 wide. A smaller
    // frame leaves `art` null, and so may a failed cut, which the check below also covers.
    const Vec2 frame = _ui.Skin.Size(ArtPack, ArtGroup, ArtFrame);
    if (frame.x >= BarArt[0] + BarArt[2] && frame.y >= BarArt[1] + BarArt[3])
        art = _ui.Skin.Sub(ArtPack, ArtGroup, ArtFrame, BarArt[0], BarArt[1], BarArt[2], BarArt[3]);
    if (art) {
        root.Show<CanvasImage>(art, Color::White);
    } else {
        Fill(root.Show<CanvasImage>(), Round(8), Bg2());
    }

    BarView view{.Training = training, .Bar = bar, .Scenario = scenario, .Root = &root};
    // This is the index the view gets from the push_back at the end, so nothing else may be added
    // to _views in between. The handlers take the index because a pointer into the vector would
    // dangle when it grows.
    const size_t row = _views.size();
    for (int32_t i = 0; i < ZqFarmBars::Slots; ++i) {
        const auto at = static_cast<size_t>(i);
        // Slots are 38 wide at steps of 44: the first starts at 3 and the tenth at 399, ending at
        // 437 inside the 440 of the bar.
        Element& slot =
            ZqUi::NewRect("slot" + std::to_string(i), root, SlotX0 + SlotStep * float(i), SlotY0, SlotSize, SlotSize);
        // With the skin's art the slot's backing is fully transparent, as the picture has its own
        // cells to show; without it a faint dark square marks the slot.
        slot.Show<CanvasImage>(nullptr, Color(0, 0, 0, art ? 0.0f : 0.35f));
        slot.HitTarget = true;
        CanvasImage& icon = ZqIconCell::IconImage(slot, "icon");
        // Disabled to match the view's empty Shown entry; Update enables the icon when it first
        // finds a sprite.
        icon.SetEnabled(false);
        CanvasImage& sweep = ZqIconCell::IconImage(slot, "cd");
        sweep.SetTint(Color(0, 0, 0, SweepAlpha));
        sweep.SetKind(ImageKind::Filled);
        // The fill starts at 0, the same as the view's Swept entry, so Update can compare against
        // it from the first pass.
        sweep.SetFill({.Method = FillMethod::Radial, .Amount = 0, .Reversed = false});
        sweep.SetEnabled(false);
        view.Slot[at] = &slot;
        view.Icon[at] = &icon;
        view.Sweep[at] = &sweep;

        ZqUiMouse& relay = ZqUiMouse::Of(slot);
        relay.PressActs = true;
        relay.DropTarget = true;
        // The handlers hold `this`, so this object must live as long as the slot elements can
        // receive events. SlotLeft and Tip check the row again, since Clear may have emptied the
        // views.
        relay.Left = [this, row, i](PointerEvent&) { SlotLeft(row, i); };
        // A right press just ends a drag in progress; with nothing on the cursor it leaves the
        // slot alone.
        relay.RightDown = [this](PointerEvent&) {
            if (_requests.Held && _requests.Held() && _requests.EndDrag) _requests.EndDrag("right click");
        };
        relay.Enter = [this, row, i](PointerEvent&) {
            _hover = std::pair{row, i};
            Tip(row, i);
        };
        // The key is made now and captured by value, so hiding the tip needs no view and works
        // after Clear too.
        relay.Exit = [this, key = SlotKey(training, scenario, bar, i)](PointerEvent&) {
            _hover.reset();
            if (_requests.HideTip) _requests.HideTip(_owner, key);
        };
    }
    // The step marks belong to the skin's picture, so the rounded box goes without them. The strip
    // lies over the upper part of the slots, from y 5 to 16, hence it is no hit target.
    if (bar == ZqFarmBars::Attack && !training && art) {
        if (SpritePtr steps = _ui.Skin.Get(ArtPack, ArtGroup, StepsFrame)) {
            Element& marks = ZqUi::NewRect("steps", root, 19, 5, 408, 11);
            marks.Show<CanvasImage>(steps, Color::White);
            marks.HitTarget = false;
        }
    }
    _views.push_back(view);
}

// Valid is asked with bar 0 because just the slot index matters here, before it is used to read
// the array.
void ZqFarmBarRows::Tip(size_t row, int32_t slot) const {
    if (row >= _views.size() || !_requests.ShowTip || !ZqFarmBars::Valid(0, slot)) return;
    const BarView& shown = _views[row];
    if (Element* at = shown.Slot[static_cast<size_t>(slot)])
        _requests.ShowTip(_owner, SlotKey(shown.Training, shown.Scenario, shown.Bar, slot), SlotTip(shown, slot), *at);
}

// Null when the request is not set or the owner does not exist at the moment, so callers must
// check. A scenario takes precedence over the training flag, in the same order as in BarsChanged.
ZqFarmBars* ZqFarmBarRows::BarsOf(bool training, int32_t scenario) const {
    if (scenario >= 0) {
        ZqScenarios* scenarios = _requests.Scenarios ? _requests.Scenarios() : nullptr;
        return scenarios ? scenarios->Item(scenario) : nullptr;
    }
    if (training) {
        ZqTrainingSettings* settings = _requests.TrainingSettings ? _requests.TrainingSettings() : nullptr;
        return settings ? &settings->Bars : nullptr;
    }
    ZqAutofarmSettings* settings = _requests.AutofarmSettings ? _requests.AutofarmSettings() : nullptr;
    return settings ? &settings->Bars : nullptr;
}

void ZqFarmBarRows::SlotLeft(size_t row, int32_t slot) {
    if (row >= _views.size() || !_requests.Held) return;
    // A copy on purpose: BarsChanged runs the menu's callback, and a page build there may empty
    // _views, which would leave a reference dangling.
    const BarView view = _views[row];
    ZqFarmBars* bars = BarsOf(view);
    if (!bars || !ZqFarmBars::Valid(view.Bar, slot)) return;
    // `held` is a copy of its own, so it can still be judged after EndDrag has emptied the cursor.
    if (const std::optional<HeldObject> held = _requests.Held()) {
        // Off the cursor first: the drop is judged on what was held, accepted or not.
        if (_requests.EndDrag) _requests.EndDrag("drop");
        bool done = false;
        int32_t answer = 0;
        if (std::holds_alternative<std::monostate>(*held)) {
            // An item from a bag or anything else that names no skill.
            answer = ZqFarmBars::TextNotSf;
        } else {
            // An answer of 0 means usable; without the request nothing is refused on this ground.
            const ZqFarmBars::UsableCheck usable = [this](const SfDef& sf) {
                return _requests.FarmSfRefusal ? _requests.FarmSfRefusal(sf) : 0;
            };
            answer = bars->DropHeld(view.Bar, slot, *held, view.Training, usable, done, view.Scenario);
        }
        // Stored even when 0, so that an earlier refusal does not linger. The answer and `done`
        // are handled apart: the text is said whether or not the bar changed.
        LastRefusal = answer;
        Say(answer);
        if (done) {
            ZqSound::Play(DropSound);
            BarsChanged(view.Training, view.Scenario);
        }
        return;
    }
    const uint16_t code = bars->Get(view.Bar, slot);
    if (code == ZqFarmBars::Empty) return;
    // Alt is tested before the pick-up, so an Alt press clears the slot and starts no drag.
    if (_requests.AltHeld && _requests.AltHeld()) {
        bars->Clear(view.Bar, slot);
        BarsChanged(view.Training, view.Scenario);
        return;
    }
    // The slot keeps its code while it travels; only a drop or the world takes it off.
    if (_requests.PickUp)
        _requests.PickUp(HeldFarmSlot{
            .Training = view.Training, .Bar = view.Bar, .Slot = slot, .Code = code, .Scenario = view.Scenario});
}

// Works from the held object alone and needs no row, as the bar may not be on the shown page.
void ZqFarmBarRows::TakeOff(const HeldFarmSlot& held) {
    ZqFarmBars* bars = BarsOf(held.Training, held.Scenario);
    if (!bars || !ZqFarmBars::Valid(held.Bar, held.Slot) || held.Code == ZqFarmBars::Empty) return;
    // If the slot was given another code during the drag, that newer code stays.
    if (bars->Get(held.Bar, held.Slot) != held.Code) return;
    bars->Clear(held.Bar, held.Slot);
    BarsChanged(held.Training, held.Scenario);
}

// The order matters: settings are saved before the callback repaints from them, and the tip comes
// last so that it reads the new content.
void ZqFarmBarRows::BarsChanged(bool training, int32_t scenario) {
    if (scenario >= 0) {
        if (_requests.SaveScenarios) _requests.SaveScenarios();
    } else if (training) {
        if (_requests.SaveTrainingSettings) _requests.SaveTrainingSettings();
    } else {
        // The player's own order from now on: the one-time sorting after the quick-slot bar is over.
        if (ZqAutofarmSettings* settings = _requests.AutofarmSettings ? _requests.AutofarmSettings() : nullptr)
            settings->Ordered = true;
        // Comes after Ordered is set, so the flag is saved together with the bar.
        // ZqFarmPage::Refresh stops calling NormalizeOrder once it is set.
        if (_requests.SaveAutofarmSettings) _requests.SaveAutofarmSettings();
    }
    // The callback may empty the rows. Clear then resets _hover as well, which is why _hover is
    // tested afterwards.
    if (_changed) _changed();
    // A tip that is up names what the slot under the pointer holds now.
    if (_hover) Tip(_hover->first, _hover->second);
}

std::string ZqFarmBarRows::TextOf(int32_t textId) {
    for (const OwnText& own : OwnTexts)
        if (own.Id == textId) return ZqLang::T(own.Id, own.English);
    return ZqStep3Data::Text(textId);
}

void ZqFarmBarRows::Say(int32_t textId) const {
    if (textId < 1 || !_requests.Say) return;
    _requests.Say(TextOf(textId));
}

// Gives an empty text when the bars are absent or the code names no known entry; an empty slot
// explains how to fill it.
std::string ZqFarmBarRows::SlotTip(const BarView& view, int32_t slot) const {
    const ZqFarmBars* bars = BarsOf(view);
    if (!bars) return {};
    const uint16_t code = bars->Get(view.Bar, slot);
    if (code == ZqFarmBars::Empty) return ZqLang::T(TextHint, "Drag skill and force icons here; Alt+click removes");
    const SfDef* sf = SfOf(code);
    if (!sf) return {};
    std::string tip = _requests.SfTip ? _requests.SfTip(*sf) : sf->Name();
    // A capped skill on a training row gets an extra first line, its name with "(max)", above the
    // normal tip.
    if (view.Training && _requests.TrainingCapped && _requests.TrainingCapped(*sf))
        tip = ZqLang::F(TextMax, "%s (max)", sf->Name()) + "\n" + tip;
    return tip;
}

// Decides whether an icon is drawn bright. Autofarm and scenario rows ask for a refusal and
// nothing more; training rows also want the skill to belong to this very bar and to have room left
// to train.
bool ZqFarmBarRows::SlotLive(const BarView& view, const SfDef& sf) const {
    if (_requests.FarmSfRefusal && _requests.FarmSfRefusal(sf) != 0) return false;
    if (!view.Training) return true;
    if (ZqFarmBars::BarOf(&sf, true) != view.Bar) return false;
    return !(_requests.TrainingCapped && _requests.TrainingCapped(sf));
}

// Meant to run often: sprites and cooldowns are compared with what was last shown, and the
// costlier usability checks wait for a full pass.
void ZqFarmBarRows::Update(bool full) {
    for (BarView& view : _views) {
        const ZqFarmBars* bars = BarsOf(view);
        for (int32_t i = 0; i < ZqFarmBars::Slots; ++i) {
            const auto at = static_cast<size_t>(i);
            CanvasImage* icon = view.Icon[at];
            CanvasImage* sweep = view.Sweep[at];
            if (!icon || !sweep) continue;
            const SfDef* sf = bars ? SfOf(bars->Get(view.Bar, i)) : nullptr;
            SpritePtr sprite = sf && _requests.SfIcon ? _requests.SfIcon(*sf) : nullptr;
            // Sprites are compared by pointer. Missing bars, an empty slot and an entry without an
            // icon all end up as null, which switches the icon off.
            const bool changed = sprite != view.Shown[at];
            if (changed) {
                icon->SetSprite(sprite);
                sweep->SetSprite(sprite);
                icon->SetEnabled(sprite != nullptr);
                view.Shown[at] = sprite;
            }
            // Between full passes the last dimming is carried over.
            bool dim = view.Dim[at];
            if (full) dim = sf && !SlotLive(view, *sf);
            if (changed || dim != view.Dim[at] || full) icon->SetTint(dim ? DimIcon : Color::White);
            view.Dim[at] = dim;
            // Without a sprite the fraction is 0, so an emptied slot loses its sweep along with
            // its icon.
            const float fraction = sf && sprite && _requests.Cooldown ? _requests.Cooldown(*sf) : 0.0f;
            if (changed || fraction != view.Swept[at]) {
                sweep->SetFill({.Method = FillMethod::Radial, .Amount = fraction, .Reversed = false});
                sweep->SetEnabled(fraction > 0 && sprite != nullptr);
                view.Swept[at] = fraction;
            }
        }
    }
}

// Counts the stored codes of the shown rows and not the painted icons, so it is right before the
// first Update too. A bar shown in two rows counts twice.
int32_t ZqFarmBarRows::FilledSlots() const {
    int32_t filled = 0;
    for (const BarView& view : _views) {
        const ZqFarmBars* bars = BarsOf(view);
        if (!bars) continue;
        for (int32_t i = 0; i < ZqFarmBars::Slots; ++i)
            filled += bars->Get(view.Bar, i) != ZqFarmBars::Empty ? 1 : 0;
    }
    return filled;
}

Element* ZqFarmBarRows::SlotRect(int32_t bar, int32_t slot) const {
    if (slot < 0 || slot >= ZqFarmBars::Slots) return nullptr;
    // Rows are searched in the order they were built, and neither the training flag nor the
    // scenario is compared.
    for (const BarView& view : _views)
        if (view.Bar == bar) return view.Slot[static_cast<size_t>(slot)];
    return nullptr;
}

}  // namespace zq
