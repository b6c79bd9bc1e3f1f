// The held object's drops that every window shares: on a hot-bar slot, on the world, and the quantity box and
// refusals that the drop targets use.
#include "Game/Character/Step3Model.h"
#include "Game/Macros/ZqMacroLink.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

// PickUpLink draws codes 0 to 2 and this one itself; other codes go to the LinkIcon hook.
constexpr int ItemLinkCode = 4;
constexpr int MacroItemLinkCode = 6;
constexpr int ScenarioLinkCode = 7;
// DropOnLink takes scenario indices 0 to 4; one outside that range makes no link.
constexpr int Scenarios = 5;
// The shop's refusals that need the player's eye.
constexpr int BoxedRefusals[] = {470, 471, 472, 478, 479, 480};

// The result doubles as the table number given to ZqStep3Data::Sf when PickUpLink draws the icon,
// so the two numberings must stay the same.
int SfLinkCode(const SfDef& sf) {
    return sf.Type == SfDef::SkillType ? 0 : sf.Type == SfDef::ForceType ? 1 : 2;
}

}  // namespace

HeldPtr ZqWindows::HeldItemOf(const InvItem& item, std::function<bool()> open) const {
    // The address of the member is captured, not the pointer in it, so a model replaced or cleared
    // later is noticed. The windows must therefore outlive the held object.
    Step3Model* const* model = &_model;
    // Looked up through the windows' current model on each use, never kept.
    return std::make_shared<ZqHeldItem>(
        item.Storage, item.Serial, [model](uint16_t serial) { return *model ? (*model)->Items.Find(serial) : nullptr; },
        std::move(open));
}

// The slot itself is not changed here. Its number and the copy flag travel in the HeldLink, and
// DropOnLink hands them to ZqDragState when the link lands.
void ZqWindows::PickUpLink(int slot, bool copy) {
    if (!_model || slot < 0 || slot >= Step3HotBar::LinkSlots) return;
    const uint16_t value = _model->HotBar.Links[static_cast<size_t>(slot)];
    if (value == Step3HotBar::Empty) return;
    Step3Model* const* model = &_model;
    const Hook<SpritePtr(uint16_t)>* others = &LinkIcon;
    const auto icon = [model, others, value](ZqUiSkin& skin) -> SpritePtr {
        const auto [code, index] = Step3HotBar::LinkOf(value);
        if (code >= 0 && code <= 2) return HudIcons::Sf(skin, ZqStep3Data::Sf(code, index));
        // Without a model an item link falls through to the hook below, whereas an item that the
        // model no longer finds has no icon at all.
        if (code == ItemLinkCode && *model) {
            const HeldItem item = (*model)->Items.Find(static_cast<uint16_t>(index));
            return item ? HudIcons::Item(skin, item->Def()) : nullptr;
        }
        return *others ? (*others)(value) : nullptr;
    };
    PickUp(std::make_shared<ZqHeldValue>(HeldLink{.Slot = slot, .Value = value, .Copy = copy}, DragSource::Link, icon),
           slot, DragSource::Link);
}

// Reduces whatever is held to one link value, with Empty standing for "cannot be linked", and only
// then touches the bar. A new kind of held object needs its own branch here, or its drop does
// nothing.
void ZqWindows::DropOnLink(int slot) {
    const HeldPtr held = Hold.Held();
    if (!_model || !held) {
        DropHeld();
        return;
    }
    Step3Model& model = *_model;
    // Only a skill held from its list is told why it cannot be linked; one from a macro or farm slot is dropped.
    const auto linkable = [&](const SfDef* sf, bool tell = false) -> uint16_t {
        if (!sf) return Step3HotBar::Empty;
        if (!sf->Active) {
            if (tell) model.Say(ZqStep3Data::Text(TextPassiveLink));
            return Step3HotBar::Empty;
        }
        // An unset Learned hook lets any active skill through. An unlearned skill is refused
        // without a message, even when `tell` is set.
        if (Ask.Learned && !Ask.Learned(*sf)) return Step3HotBar::Empty;
        return Step3HotBar::LinkValue(SfLinkCode(*sf), sf->Index);
    };
    const auto itemLink = [](uint16_t serial) {
        return Step3HotBar::Linkable(serial) ? Step3HotBar::LinkValue(ItemLinkCode, serial) : Step3HotBar::Empty;
    };
    uint16_t value = Step3HotBar::Empty;
    int fromSlot = -1;
    bool copy = false;
    if (const HeldItem item = held->Item()) {
        // This compares by the order of the storage codes: an item stored beyond Embellishment
        // leaves the value Empty.
        if (item->Storage <= StorageCode::Embellishment) value = itemLink(item->Serial);
    } else {
        // Kept in a local because the get_if pointers below point into it.
        const HeldObject object = held->Model();
        if (const auto* sf = std::get_if<const SfDef*>(&object)) {
            value = linkable(*sf, true);
        } else if (const auto* link = std::get_if<HeldLink>(&object)) {
            // A link from the bar keeps its value as it is, with no new check that the skill is
            // learned or the item linkable.
            value = link->Value;
            fromSlot = link->Slot;
            copy = link->Copy;
        } else if (const auto* macro = std::get_if<HeldMacroItem>(&object)) {
            value = Step3HotBar::LinkValue(MacroItemLinkCode, macro->Item);
        } else if (const auto* scenario = std::get_if<HeldScenario>(&object)) {
            if (scenario->Index >= 0 && scenario->Index < Scenarios)
                value = Step3HotBar::LinkValue(ScenarioLinkCode, scenario->Index);
        } else if (const auto* macroSlot = std::get_if<HeldMacroSlot>(&object)) {
            // A negative serial means that the macro slot names no item. An item counts only while
            // it lies in the bag; otherwise the slot's skill is tried, and a negative type there
            // ends as Empty.
            const HeldItem named =
                macroSlot->Serial >= 0 ? model.Items.Find(static_cast<uint16_t>(macroSlot->Serial)) : nullptr;
            if (named && named->Storage == StorageCode::Bag) {
                value = itemLink(named->Serial);
            } else {
                const ZqMacroLink::SfCode code = ZqMacroLink::SfOf(macroSlot->Link);
                value = linkable(code.Type >= 0 ? ZqStep3Data::Sf(code.Type, code.Index) : nullptr);
            }
        } else if (const auto* farm = std::get_if<HeldFarmSlot>(&object)) {
            // The type sits above the low 12 bits and the index within them: 0x1005 gives type 1,
            // index 5.
            if (farm->Code != Step3HotBar::Empty)
                value = linkable(ZqStep3Data::Sf(farm->Code >> 12, farm->Code & 0xFFF));
        }
    }
    // The hand is emptied before the checks below, so a drop that makes no link still ends the
    // hold.
    DropHeld();
    if (value == Step3HotBar::Empty) return;
    if (!ZqDragState::DropOnLink(model.HotBar.Links, slot, value, fromSlot, copy)) return;
    model.Touch();
    Ask.Sound(DropSound);
}

// Returns true whenever something was held, even if the throw was refused or nothing came of it;
// false means only that the hand was empty.
bool ZqWindows::ClickWorld() {
    const HeldPtr held = Hold.Held();
    if (!held) return false;
    if (const HeldItem item = held->Item()) {
        // Having no model counts as not trading.
        const bool trading = _model && _model->Trading();
        LastThrow = ZqDragState::DecideThrow(item.get(), trading);
        switch (LastThrow.Act) {
            case ZqDragState::ThrowAct::Confirm:
                ++ThrowsAsked;
                Ask.ConfirmThrow(item, static_cast<int>(item->Amount()));
                break;
            case ZqDragState::ThrowAct::AskAmount: {
                ++ThrowsAsked;
                // The box keeps the serial, and finds the item again when the player answers.
                const uint16_t serial = item->Serial;
                Step3Model* const* model = &_model;
                // The box opens with the largest amount filled in. An answer of zero, or an item
                // that has gone in the meantime, asks for no confirmation.
                AskQuantity(LastThrow.Max, LastThrow.Max, [this, model, serial](int64_t n) {
                    const HeldItem now = *model ? (*model)->Items.Find(serial) : nullptr;
                    if (now && n > 0) Ask.ConfirmThrow(now, static_cast<int>(n));
                });
                break;
            }
            case ZqDragState::ThrowAct::Refuse: Refuse(LastThrow.Text); break;
            case ZqDragState::ThrowAct::None: break;
        }
    } else if (const HeldObject object = held->Model(); const auto* farm = std::get_if<HeldFarmSlot>(&object)) {
        // Emitted before DropHeld, so listeners run while the slot is still held.
        FarmSlotReleased.Emit(*farm);
    }
    DropHeld();
    return true;
}

void ZqWindows::AskQuantity(int64_t max, int64_t preset, std::function<void(int64_t)> ok) {
    // Closing the earlier box first keeps its answer from arriving beside the new one's.
    if (Quantity) Quantity->Close();
    Quantity = ZqUiKit::Quantity(Boxes, _ui, _root, ZqUiKit::MouseTopLeft(_ui), max, preset, std::move(ok));
}

// LastRefusal is recorded even without a model, when no message can be shown.
void ZqWindows::Refuse(int text) {
    LastRefusal = text;
    std::string message = ZqStep3Data::Text(text);
    if (text == 471) {
        const size_t at = message.find("%s");
        if (at != std::string::npos) message.replace(at, 2, ZqStep3Data::CurrencyName(_model ? _model->RaceSex : 0));
    }
    if (!_model) return;
    // For example, 472 opens a box, while 473 is not listed and is only said.
    if (std::ranges::find(BoxedRefusals, text) != std::end(BoxedRefusals))
        _model->Alert(message);
    else
        _model->Say(message);
}

void ZqWindows::TickDrag(DragFrame f, uint64_t frameNumber) {
    // A hold needs a model, so one left over from a closed session, or just its cursor, is ended
    // before the tick can act on it.
    if (!_model && (Hold.Active() || Hold.CursorShown())) Hold.EndDrag("no session");
    Hold.Tick(f, frameNumber);
}

}  // namespace zq
