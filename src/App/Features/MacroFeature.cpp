/*
 * Keeps the macro set of the character in play and acts on it: potion rows that use themselves,
 * runs of action steps and runs of chat lines. The zone packets and the frame tick bind the set to
 * the selected character, the window and the HUD edit or start its entries, and `TickMacros`
 * drives the runs before the automatic potions. Casts go out through the cast entry, item uses
 * through the item-use feature and lines through the chat input. An action run suspends the
 * player's own attack, whose state is saved at the start and brought back at the end. The set is
 * sent to the server when the window is hidden and before logout.
 */
#include "App/Features/MacroFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ChatInput.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/PlayWindows.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Windows/Macro/ZqMacroWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr int PlacedSound = 273005;
// The item table number that `ItemDelay` compares with; only items of that table have their delay
// read from the potion data.
constexpr int PotionTable = 13;
// Seconds a run waits after a step whose item is not a potion.
constexpr double OtherItemDelay = 0.5;

}  // namespace

/// What an action run asks of the play controller: the clock, the avatar, the steps and the cast entry.
class MacroFeature::Host final : public IMacroActionHost {
public:
    explicit Host(MacroFeature& owner) : _o(owner) {}

    double Now() override { return _o._context.App.Clock.Real; }
    bool Dead() override { return _o._context.Combat.Dead; }
    // Both a state that forbids acting and sitting down hold an action step back.
    bool CanAct() override { return !_o._cast.AvatarCannotAct() && !_o._cast.SelfSitting(); }
    // An item use that waits for its answer holds the run too: a step sent meanwhile would be dropped unseen.
    bool ActionIdle() override { return _o._cast.MacroActionIdle() && !_o._context.App.Queries.Any(Query::UseBusy); }
    const SfDef* StepSf(int step) override { return _o.Set.Steps.SfAt(step); }
    const InvItem* StepItem(int step) override { return _o.Set.Steps.ItemAt(step, &_o._inventory); }
    double CooldownLeft(const SfDef& sf) override {
        const Step3Model& step3 = _o._context.Step3;
        return double(step3.Cooldowns.Remaining(&sf, step3.NowMs())) / 1000.0;
    }
    MacroCast Cast(const SfDef& sf) override { return _o._cast.CastMacroStep(&sf); }
    // The step's item is only a view, so it is looked up again by serial to get the handle that
    // the use needs. An item that has left the inventory is skipped without a message.
    void Use(const InvItem& item) override {
        if (const HeldItem held = _o._context.Step3.Items.Find(item.Serial)) _o._items.UseItem(held);
    }
    double ItemDelay(const InvItem& item) override {
        if (static_cast<int>(item.Table) != PotionTable) return OtherItemDelay;
        // The table holds milliseconds and a run counts in seconds: 2500 becomes 2.5.
        return ZqItemUse::Data::Potion(item.Index).CooldownMs / 1000.0;
    }

private:
    MacroFeature& _o;
};

MacroFeature::MacroFeature(LoginContext& context, PlayWindows& windows, CastEntry& cast, ItemUseFeature& items,
                           ChatInput& chat)
    : _context(context),
      _windows(windows),
      _cast(cast),
      _items(items),
      _chat(chat),
      _host(std::make_unique<Host>(*this)) {
    Step3Model& step3 = context.Step3;
    // These lookups hand out bare pointers, which do not keep an item alive. Code that goes on to
    // use an item therefore takes its serial and asks the model for a handle first.
    _inventory.Find = [&step3](uint16_t serial) -> const InvItem* { return step3.Items.Find(serial).get(); };
    _inventory.BagAt = [&step3](int32_t slot) -> const InvItem* { return step3.Inventory.BagAt(slot).get(); };
    _inventory.Bag = [&step3] {
        std::vector<const InvItem*> bag;
        for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag))
            bag.push_back(item.get());
        return bag;
    };
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Macro, this, &MacroFeature::OnZone);
    context.Wiring += app.Frame.Add(TickRank::Windows5, "windows5", [this] { TickMacros(); });
    context.Wiring += app.Commands.Add(Command::ToggleMacro, [this](int) {
        ShowMacro(!MacroVisible());
        return true;
    });
    context.Wiring += app.Close.Add(CloseRank::Macro, Closable{.Id = CloseId,
                                                               .Name = "macro",
                                                               .IsOpen = [this] { return MacroVisible(); },
                                                               .Close = [this] { ShowMacro(false); }});
    // The set goes out before the session says goodbye, so that the server keeps what was edited.
    context.Wiring += context.Session.BeforeLogout.Connect([this] { Save(); });
    // The answer carries only the serial, by which the potion rows match it to the use they sent.
    context.Wiring += items.PotionAnswered.Connect(
        [this](uint16_t serial, bool ok) { Set.Potions.AutoAnswered(serial, ok, _context.App.Clock.Real); });
    // This callback holds `this`, so the destructor has to take it back: the cast entry is only
    // referenced here and may live longer.
    _cast.UseMacroItem = [this](int item) { UseMacroItem(item); };
    if (ZqHud* hud = context.Hud()) {
        // The ticket is remembered so that the destructor can tell whether the HUD's macro
        // callbacks are still the ones set here.
        _hudTicket = hud->Ticket();
        hud->SetMacroItems([this](int item) { return float(Set.Runs.CooldownFraction(item, _context.App.Clock.Real)); },
                           [this](int item) { return Set.Runs.Disabled(item); });
    }
}

MacroFeature::~MacroFeature() {
    _cast.UseMacroItem = nullptr;
    // With a different ticket somebody else has claimed the HUD since, and clearing the callbacks
    // would remove theirs.
    if (ZqHud* hud = _context.Hud(); hud && _hudTicket == hud->Ticket()) hud->SetMacroItems(nullptr, nullptr);
}

// Returns false for both packets it reads as well as for those it ignores.
bool MacroFeature::OnZone(ZqOp op, ByteView body) {
    if (op == Op::base_download_result_zocl) {
        // Every world entry starts here; the record that follows, if it comes, is the chosen character's.
        const ZqSession& session = _context.Session;
        if (session.Selected) Set.ForCharacter(session.Selected->Name);
        // A run belongs to the play that was left, so it does not carry over into the new world
        // entry.
        StopMacroRuns();
    } else if (op == Op::macro_result) {
        // The flag is copied before the record is read, because reading it consults the inventory
        // view and has to know whether the items have arrived yet.
        _inventory.Loaded = _context.Step3.Inventory.InventoryLoaded;
        if (Set.Read(body, &_inventory) && MacroVisible()) _window->LoadChatEdits();
    }
    return false;
}

// The window is built on first use and then kept. A null result means that the login is retired or
// the HUD has no root yet; nothing is remembered of the failure, so a later call tries again.
ZqMacroWindow* MacroFeature::EnsureWindow() {
    if (_window || _context.Retired) return _window.get();
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return nullptr;
    Step3Model& step3 = _context.Step3;
    CombatModel& combat = _context.Combat;
    const auto sfLook = [&step3](const SfDef* sf, ZqUiSkin& skin) {
        return ZqMacroWindow::SlotLook{.Icon = HudIcons::Sf(skin, sf),
                                       .Cooldown = step3.Cooldowns.Fraction(sf, step3.NowMs())};
    };
    const auto itemLook = [this, &step3](const InvItem* item, ZqUiSkin& skin) {
        // An empty slot gets a default look, without icon or cooldown.
        if (!item) return ZqMacroWindow::SlotLook{};
        const HeldItem held = step3.Items.Find(item->Serial);
        const float cd =
            held ? float(_items.ItemCooldownOf(*held).Fraction(int64_t(_context.App.Clock.Real * 1000))) : 0.0f;
        // The item's cooldown is asked in milliseconds, hence the clock's seconds times 1000.
        return ZqMacroWindow::SlotLook{.Icon = HudIcons::Item(skin, item->Def()), .Cooldown = cd};
    };
    const auto itemTip = [&step3](const InvItem* item) {
        return item ? ZqTipText::ItemTip(item->Def(), item, ZqTipText::PriceNone, &step3) : std::string();
    };
    ZqUiSkin& skin = hud->Ui.Skin;
    ZqMacroWindow::Requests requests{
        .PotionLeft = [this](int row) { PotionLeft(row); },
        .PotionRight = [this](int row) { UsePotionRow(row); },
        .StepLeft = [this](int step) { StepLeft(step); },
        .StepRight = [this](int step) { UseStep(step); },
        .LauncherLeft = [this](int item) { LauncherLeft(item); },
        .LauncherRight = [this](int item) { UseMacroItem(item); },
        .PotionLook =
            [this, sfLook, itemLook, &skin](int row) {
                // A row holds either a force or an item. The force is asked for first, and the
                // item is resolved only when there is none; the tips, the uses and the automatic
                // potions keep the same order.
                if (const SfDef* sf = Set.Potions.ForceOf(row)) return sfLook(sf, skin);
                return itemLook(Set.Potions.Resolve(row, &_inventory), skin);
            },
        .StepLook =
            [this, sfLook, itemLook, &skin](int step) {
                if (const SfDef* sf = Set.Steps.SfAt(step)) return sfLook(sf, skin);
                return itemLook(Set.Steps.ItemAt(step, &_inventory), skin);
            },
        .LauncherLook =
            [this, &skin](int item) {
                const double now = _context.App.Clock.Real;
                return ZqMacroWindow::SlotLook{.Icon = HudIcons::Cell(skin, ZqMacroLink::IconPage, item),
                                               .Cooldown = float(Set.Runs.CooldownFraction(item, now)),
                                               .Dim = Set.Runs.Disabled(item)};
            },
        .PotionTip =
            [this, itemTip, &step3](int row) {
                if (const SfDef* sf = Set.Potions.ForceOf(row)) return ZqTipText::SfTip(sf, &step3);
                return itemTip(Set.Potions.Resolve(row, &_inventory));
            },
        .StepTip =
            [this, itemTip, &step3](int step) {
                if (const SfDef* sf = Set.Steps.SfAt(step)) return ZqTipText::SfTip(sf, &step3);
                return itemTip(Set.Steps.ItemAt(step, &_inventory));
            },
        .LauncherTip = [](int item) { return MacroItemTip(item); },
        .Stat = [&combat](int row) -> std::pair<int64_t, int64_t> {
            // Row 0 is Hp, row 1 is Fp and any other row Sp, the same order in which `AutoPotions`
            // reads its values.
            if (row == 0) return {combat.Hp, combat.MaxHp};
            if (row == 1) return {combat.Fp, combat.MaxFp};
            return {combat.Sp, combat.MaxSp};
        },
        .Holding = [this] { return _windows.Holding(); },
        .EndDrag =
            [this] {
                if (ZqWindows* windows = _windows.Windows()) windows->EndDrag("right click");
            },
        .Hidden = [this] { Save(); },
        .Tips = {.Show =
                     [this](std::string_view key, std::string_view text, const Element& near, SpritePtr) {
                         // The HUD is asked for at each call instead of being captured, so a HUD
                         // that is gone by then is simply skipped.
                         if (ZqHud* shown = _context.Hud()) shown->ShowTip(key, text, near);
                     },
                 .Hide =
                     [this](std::string_view key) {
                         if (ZqHud* shown = _context.Hud()) shown->HideTip(key);
                     }},
    };
    _window = std::make_unique<ZqMacroWindow>(hud->Ui, *hud->Root(), Set, std::move(requests));
    return _window.get();
}

void MacroFeature::ShowMacro(bool on) {
    // Only showing may build the window; hiding one that was never opened does nothing.
    if (ZqMacroWindow* window = on ? EnsureWindow() : _window.get()) window->ShowMacro(on);
}

bool MacroFeature::MacroVisible() const {
    return _window && _window->MacroVisible();
}

bool MacroFeature::Save() {
    // Only a set read for the character in play is sent: an unread one would overwrite the server's copy.
    const ZqSession& session = _context.Session;
    if (!session.Selected || session.Selected->Name != Set.Owner) return false;
    _inventory.Loaded = _context.Step3.Inventory.InventoryLoaded;
    // No frame comes back when the set has nothing it can send, and then, as after a failed send,
    // the save is not counted.
    const std::optional<Bytes> frame = Set.BuildSave(&_inventory);
    if (!frame || !_context.Send(*frame)) return false;
    ++Saves;
    _context.App.Log.Info("app", "{0} macro save", Op::macro_save_request_clzo);
    return true;
}

void MacroFeature::Say(int32_t text) const {
    // Text ids of zero or below mean that there is nothing to say, which lets callers pass on a
    // drop's result unchecked.
    if (text > 0) _context.Combat.Message(ZqStep3Data::Text(text));
}

bool MacroFeature::Learned(const SfDef& sf) const {
    return _context.Step3.Abilities.Learned(&sf);
}

// Turns what the cursor holds into the form the macro slots accept. A bag item becomes a slot
// without page or position (-1) that carries only its serial, items from other storages give an
// empty object, and anything that is not an item supplies its own model.
HeldObject MacroFeature::HeldModel() const {
    const ZqWindows* windows = _windows.Windows();
    const HeldPtr& held = windows ? windows->Hold.Held() : HeldPtr{};
    if (!held) return {};
    if (const HeldItem item = held->Item()) {
        if (item->Storage != StorageCode::Bag) return {};
        return HeldMacroSlot{.Page = -1, .Slot = -1, .Link = ZqMacroLink::None, .Serial = item->Serial};
    }
    return held->Model();
}

// Needs both the windows and the macro window, which the callers check first. True means that
// something was held, even if the slot refused it, so the click is used up and must not go on to
// clear or pick up the slot.
bool MacroFeature::DropHeldOn(const std::function<int32_t(const HeldObject&, bool&)>& drop) {
    ZqWindows* windows = _windows.Windows();
    if (!windows->Holding()) return false;
    // The model is read before the hold is released, since afterwards there is nothing left to
    // read it from.
    const HeldObject held = HeldModel();
    windows->DropHeld();
    bool placed = false;
    Say(drop(held, placed));
    if (placed) ZqSound::Play(PlacedSound, 1);
    _window->RefreshMacro();
    return true;
}

void MacroFeature::PickUpSlot(const HeldMacroSlot& slot, const SfDef* sf) {
    // Name and icon come from the definition behind the serial; when the slot holds a force, `sf`
    // decides the icon and the item is not used.
    const InvItem* item = _inventory.Held(slot.Serial);
    const ItemDef* def = item ? item->Def() : nullptr;
    _windows.Windows()->PickUp(std::make_shared<ZqHeldValue>(
        slot, DragSource::Macro,
        [sf, def](ZqUiSkin& skin) { return sf ? HudIcons::Sf(skin, sf) : HudIcons::Item(skin, def); },
        [this] { return MacroVisible(); }));
}

// The order of the cases matters: a held object is dropped first, an empty row does nothing, Alt
// clears the row, and only then is it picked up. `row` indexes the link array directly and must be
// in range.
void MacroFeature::PotionLeft(int row) {
    if (!_windows.Windows() || !_window) return;
    _inventory.Loaded = _context.Step3.Inventory.InventoryLoaded;
    const auto learned = [this](const SfDef& sf) { return Learned(sf); };
    if (DropHeldOn([&](const HeldObject& held, bool& placed) {
            return Set.Potions.Drop(row, held, &_inventory, learned, placed);
        }))
        return;
    if (Set.Potions.Link[static_cast<size_t>(row)] == ZqMacroLink::None) return;
    if (_context.App.Input && _context.App.Input->Alt()) {
        Set.Potions.Clear(row);
        _window->RefreshMacro();
        return;
    }
    // The result is not needed; the row is resolved so that the link and serial read below belong
    // to the item it stands for now.
    Set.Potions.Resolve(row, &_inventory);
    PickUpSlot({.Page = 0,
                .Slot = row,
                .Link = Set.Potions.Link[static_cast<size_t>(row)],
                .Copy = true,
                .Serial = Set.Potions.SerialAt(row)},
               Set.Potions.ForceOf(row));
}

// Follows the same order as a click on a potion row, except that a step is moved by default and
// copied only with Ctrl, while a potion row is always picked up as a copy.
void MacroFeature::StepLeft(int step) {
    if (!_windows.Windows() || !_window) return;
    _inventory.Loaded = _context.Step3.Inventory.InventoryLoaded;
    const auto learned = [this](const SfDef& sf) { return Learned(sf); };
    if (DropHeldOn([&](const HeldObject& held, bool& placed) {
            return Set.Steps.Drop(step, held, &_inventory, learned, placed);
        }))
        return;
    // The step's item is looked up before the emptiness test, so that the test and the serial
    // below see the step after that lookup.
    Set.Steps.ItemAt(step, &_inventory);
    if (Set.Steps.Empty(step)) return;
    const ZqInput* input = _context.App.Input;
    if (input && input->Alt()) {
        Set.Steps.Clear(step);
        _window->RefreshMacro();
        return;
    }
    PickUpSlot({.Page = 1,
                .Slot = step,
                .Link = Set.Steps.Link[static_cast<size_t>(step)],
                .Copy = input && input->Ctrl(),
                .Serial = Set.Steps.SerialAt(step)},
               Set.Steps.SfAt(step));
}

// Launchers have fixed places, so nothing can be put on one: a held object is let go, with a
// message unless it was itself a macro item. With an empty hand, Alt toggles the launcher's link
// on the hot bar and a plain click picks it up.
void MacroFeature::LauncherLeft(int item) {
    ZqWindows* windows = _windows.Windows();
    if (!windows) return;
    if (windows->Holding()) {
        const HeldObject held = HeldModel();
        windows->DropHeld();
        if (!std::holds_alternative<HeldMacroItem>(held)) Say(ZqMacroLink::TextNoMacroItem);
        return;
    }
    if (_context.App.Input && _context.App.Input->Alt()) {
        _context.Step3.HotBar.ToggleLink(ZqMacroLink::LinkCode, item);
        return;
    }
    windows->PickUp(std::make_shared<ZqHeldValue>(
        HeldMacroItem{.Item = item}, DragSource::Macro,
        [item](ZqUiSkin& skin) { return HudIcons::Cell(skin, ZqMacroLink::IconPage, item); }));
}

void MacroFeature::UsePotionRow(int row) {
    if (const SfDef* sf = Set.Potions.ForceOf(row)) {
        _cast.CastOnSelf(sf);
    } else if (const InvItem* item = Set.Potions.Resolve(row, &_inventory)) {
        // The handle is fetched anew by serial, and an item no longer held is not used.
        if (const HeldItem held = _context.Step3.Items.Find(item->Serial)) _items.UseItem(held);
    }
}

void MacroFeature::UseStep(int step) {
    if (const SfDef* sf = Set.Steps.SfAt(step)) {
        _cast.CastSf(sf);
    } else if (const InvItem* item = Set.Steps.ItemAt(step, &_inventory)) {
        if (const HeldItem held = _context.Step3.Items.Find(item->Serial)) _items.UseItem(held);
    }
}

// One entry for the window, the hot bar's casts and the HUD's items: the same call starts a run or
// stops the one going on. Indices outside the launcher range are ignored.
void MacroFeature::UseMacroItem(int item) {
    if (item < 0 || item >= ZqMacroLink::Items) return;
    CombatModel& combat = _context.Combat;
    const double now = _context.App.Clock.Real;
    // A dead character may still stop a run, never start one.
    if (combat.Dead && !Set.Runs.Disabled(item)) return;
    const bool chat = ZqMacroLink::IsChatItem(item);
    // Action items pass as true, because only a chat item can be empty for want of lines. A chat
    // item counts as filled when its own set has at least one line.
    const bool hasChat = !chat || Set.Chat.AnyLine(ZqMacroLink::SetOf(item));
    switch (Set.Runs.Activate(item, now, hasChat)) {
        case ZqMacroRuns::Use::Cooling:
            combat.Message(ZqLang::Printf(ZqStep3Data::Text(ZqMacroLink::TextSecsLeft), Set.Runs.SecsLeft(item, now)));
            break;
        case ZqMacroRuns::Use::Stopped:
            // Only an action run took over the player's attack, so only its end gives it back; a
            // stopped chat run leaves combat alone.
            if (!chat) ActionRunEnded();
            break;
        case ZqMacroRuns::Use::Started:
            if (!chat) {
                // The three values are saved before the attack is stopped, which would otherwise
                // leave nothing to restore.
                _savedAutoAttack = combat.AutoAttack;
                _savedAttacking = combat.Attacking;
                _savedTarget = combat.Target;
                combat.AutoAttack = false;
                combat.StopAttack();
            }
            break;
        case ZqMacroRuns::Use::Empty:
        case ZqMacroRuns::Use::Bad: break;
    }
}

// Gives the attack back after an action run. Auto attack returns if it was on, but the attack
// itself starts again only when it was going on, the target is still the same one and neither side
// is dead. If the player chose another target during the run, that choice stands.
void MacroFeature::ActionRunEnded() {
    CombatModel& combat = _context.Combat;
    if (_savedAutoAttack) combat.AutoAttack = true;
    if (_savedAttacking && _savedTarget && _savedTarget == combat.Target && !_savedTarget->Dead && !combat.Dead)
        combat.StartAttack();
    // Clearing the saved state makes a second call harmless and lets go of the target.
    _savedAutoAttack = _savedAttacking = false;
    _savedTarget = nullptr;
}

// Ends both kinds of run without resuming the attack, unlike `ActionRunEnded`: on a world entry or
// a change of character the old target no longer counts. Auto attack returns only if an action run
// was really ended, so a saved flag cannot switch it on by itself.
void MacroFeature::StopMacroRuns() {
    CombatModel& combat = _context.Combat;
    if (Set.Runs.EndAction() && _savedAutoAttack) combat.AutoAttack = true;
    Set.Runs.EndChat(_context.App.Clock.Real);
    _savedAutoAttack = _savedAttacking = false;
    _savedTarget = nullptr;
}

void MacroFeature::TickRuns(double now) {
    if (Set.Runs.Action) {
        Set.Runs.Action->Tick(_host.get());
        // The pointer is tested again, because the tick calls out to casts and item uses and the
        // run may have been ended meanwhile.
        if (Set.Runs.Action && Set.Runs.Action->Done) {
            Set.Runs.EndAction();
            // Called after the run is removed, so the attack resumes only once no action run is
            // left to compete with it.
            ActionRunEnded();
        }
    }
    if (Set.Runs.Chat) {
        // The chat run is told of the death and decides itself what to do, since `TickMacros`
        // ticks runs for the dead too.
        Set.Runs.Chat->Tick(now, _context.Combat.Dead, Set.Chat,
                            [this](const std::string& line) { _chat.SendMacroChat(line); });
        if (Set.Runs.Chat && Set.Runs.Chat->Done) Set.Runs.EndChat(now);
    }
}

// Tries the rows in the order Hp, Fp, Sp and acts on one at most per call, so a low Hp is served
// before the others. True means that a force was tried or a potion was used.
bool MacroFeature::AutoPotions(double now) {
    CombatModel& combat = _context.Combat;
    Step3Model& step3 = _context.Step3;
    const std::array<int64_t, 3> values{combat.Hp, combat.Fp, combat.Sp};
    // Built only when a potion row gets as far as needing it, then shared by the rows after it.
    std::optional<UseContext> use;
    for (int row = 0; row < ZqMacroPotions::Rows; ++row) {
        const int64_t value = values[static_cast<size_t>(row)];
        if (const SfDef* sf = Set.Potions.ForceOf(row)) {
            // The cheap tests come first and the full check of the cast last; a row that fails any
            // of them leaves the turn to the next row.
            if (!Set.Potions.Wants(row, value) || now < _forceUntil || !step3.Abilities.Learned(sf) ||
                _cast.AvatarCannotAct() || _cast.SelfSitting() || !_cast.MacroActionIdle() ||
                step3.Cooldowns.Remaining(sf, step3.NowMs()) > 0 ||
                step3.Casting.CheckUse(sf, combat.Hp, combat.Fp, combat.Sp, combat.Dead, CastTarget::Self, false) != 0)
                continue;
            const bool sent = _cast.CastOnSelf(sf);
            // The next force waits at least one second: a delay of 400 ms gives 1.0 and one of
            // 2500 ms gives 2.5. A cast that was not sent waits `ForcePause` instead, so it is not
            // tried again in each frame.
            _forceUntil = now + (sent ? std::max(1.0, sf->DelayMs / 1000.0) : ForcePause);
            if (sent) ++ForcesCast;
            return true;
        }
        // Skips only this potion row and not the whole pass, because a force in a later row does
        // not depend on the pause after a potion.
        if (now < _pendingUntil) continue;
        const InvItem* found = Set.Potions.Resolve(row, &_inventory);
        if (!found || !Set.Potions.Wants(row, value) || !ZqItemUse::AutoPotionUsable(found) ||
            Set.Potions.Held(row, value, now))
            continue;
        const HeldItem item = step3.Items.Find(found->Serial);
        if (!item) continue;
        if (!use) use = _items.BuildUseContext();
        if (!ZqItemUse::AutoPotionSends(item, &*use)) continue;
        _items.UseItem(item);
        // The value at the time of the use and the serial are noted so that `Held` can keep the
        // row back and the server's answer can find it.
        Set.Potions.AutoSent(row, value, item->Serial);
        _pendingUntil = now + PotionPause;
        ++PotionsUsed;
        return true;
    }
    return false;
}

// The frame's work in a fixed order: the character is checked first, so that neither the window
// nor a run nor a potion acts on another character's set, then the inventory flag is refreshed for
// the lookups that follow.
void MacroFeature::TickMacros() {
    if (_context.Retired) return;
    ++_frames;
    const ZqSession& session = _context.Session;
    // A character chosen without a world entry of its own still never sees the set of the one before.
    if (session.Selected && Set.ForCharacter(session.Selected->Name)) StopMacroRuns();
    const double now = _context.App.Clock.Real;
    _inventory.Loaded = _context.Step3.Inventory.InventoryLoaded;
    if (_window && _window->MacroVisible()) {
        // The input devices may be missing, in which case the window is ticked as if Tab had not
        // been pressed.
        const InputSystem* devices = _context.App.Devices;
        _window->Tick(_frames, devices && devices->WasPressed(Key::Tab));
    }
    TickRuns(now);
    // Stands after the runs, so death or riding a unit holds back only the automatic potions and
    // forces. The hook is tested before it is called, as it may have no handler.
    if (_context.Combat.Dead || (_items.RidingUnitHook && _items.RidingUnitHook())) return;
    AutoPotions(now);
}

}  // namespace zq
