/*
 * Opens the storage window from a keeper's menu or, with a negative keeper number, without any
 * keeper, and closes it when the player walks too far away. Both ways lead to Open, which shows
 * the create or the login board depending on whether a storage exists. The window sends its
 * requests to the login's trunk model through callbacks, and the core and inventory windows
 * receive callbacks that ask about the storage or deposit into it. A negative TrunkMode means
 * closed, and every check of the open state rests on that.
 */
#include "App/Features/TrunkWindowFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Trunk/ZqTrunkWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

TrunkWindowFeature::TrunkWindowFeature(LoginContext& login, PlayWindows& windows,
                                       [[maybe_unused]] ItemUseFeature& itemUse, NpcFeature& npc)
    : _login(login), _windows(windows) {
    AppContext& app = _login.App;
    // The storage reached through an item is opened without a keeper; a talk still open gives way to it.
    _login.Wiring += app.Commands.Add(Command::OpenTrunk, [this, &npc](int keeper) {
        // The window is secured before the talk is closed, so a failure to build it leaves the
        // dialog standing.
        if (keeper < 0) {
            if (!EnsureWindow()) return false;
            npc.CloseDialog();
        }
        return Open(keeper);
    });
    // The core windows ask whether the storage is open from their first frame, before the storage was ever shown.
    const auto hook = [this](ZqWindows& made) {
        made.TrunkOpen = [this] { return _window && _window->TrunkMode() >= 0; };
        // A Shift-press on a bag item puts it into the open storage.
        if (InventoryWindow* inventory = _windows.Inventory())
            inventory->ShiftTrunk = [this](const InvItem& item) {
                // The pressed item is looked up again by serial, so the deposit works on what the
                // inventory holds at that moment.
                return _window && _window->ShiftDeposit(_login.Step3.Items.Find(item.Serial));
            };
    };
    _login.Wiring += _windows.Made.Connect(hook);
    // The signal serves windows made later; those that already exist get the same callbacks here.
    if (ZqWindows* made = _windows.Windows()) hook(*made);
    // The keeper's menu: the create board without a storage, the login board with one; the keeper stays the anchor.
    _login.Wiring += npc.AddMenuTopic(NpcMenuRank::Trunk, [this](const EntityRef& keeper, int code) {
        const NpcAction action = ZqNpcMenu::ActionOf(code);
        // Both menu actions end in Open, which picks the board from the model's state and not from
        // the action chosen. Other codes answer false.
        if (action != NpcAction::TrunkCreate && action != NpcAction::TrunkOpen) return false;
        return Open(static_cast<int>(keeper->Serial));
    });
    _login.Wiring += app.Frame.Add(TickRank::Windows4, "trunk", [this] { TickTrunk(); });
    // Close uses _window untested, so it may be called only while IsOpen answers true.
    _login.Wiring +=
        app.Close.Add(CloseRank::Trunk, Closable{.Id = CloseId,
                                                 .Name = "trunk",
                                                 .IsOpen = [this] { return _window && _window->TrunkMode() >= 0; },
                                                 .Close = [this] { _window->CloseTrunk(); }});
    // While the storage is open a press on the ground does not walk away from its keeper.
    _login.Wiring += app.Queries.Add(Query::NpcTradeOpen, [this] { return _window && _window->TrunkMode() >= 0; });
}

TrunkWindowFeature::~TrunkWindowFeature() {
    // Reads the existing windows without creating any, since this runs during teardown. The
    // callbacks taken back here capture this object.
    if (ZqWindows* windows = _windows.Windows()) {
        windows->TrunkOpen = nullptr;
        // A stored item on the cursor asks this feature whether the storage is still open.
        if (const HeldPtr held = windows->Hold.Held(); held && held->Source() == DragSource::Trunk)
            windows->EndDrag("storage gone");
    }
    if (InventoryWindow* inventory = _windows.Inventory()) inventory->ShiftTrunk = nullptr;
}

// Returns the result unchanged, so a request can be wrapped in place, and logs only what was sent.
bool TrunkWindowFeature::Logged(bool sent, std::string_view what) const {
    if (sent) _login.App.Log.Info("app", "{0}", std::string(what));
    return sent;
}

ZqTrunkWindow* TrunkWindowFeature::EnsureWindow() {
    // After the login retires no window is built, though an existing one is still returned.
    if (_window || _login.Retired) return _window.get();
    ZqHud* hud = _login.Hud();
    // Without a HUD root there is nothing to attach to. Callers have to handle null, and a later
    // call tries again.
    if (!hud || !hud->Root()) return nullptr;
    Step4Trunk& trunk = _login.Step4.Trunk;
    ZqTrunkWindow::Requests requests{
        .CreateTrunk =
            [this, &trunk](const std::string& pw, uint8_t hint, const std::string& answer) {
                return Logged(trunk.CreateTrunk(pw, hint, answer),
                              Format("{0} trunk create", Op::trunk_est_request_clzo));
            },
        .OpenTrunk =
            [this, &trunk](const std::string& pw) {
                return Logged(trunk.OpenTrunk(pw), Format("{0} trunk open", Op::trunk_download_request_clzo));
            },
        .RequestHint =
            [this, &trunk] {
                return Logged(trunk.RequestHint(), Format("{0} trunk hint", Op::trunk_pw_hint_index_request_clzo));
            },
        .SendHintAnswer =
            [this, &trunk](const std::string& answer) {
                return Logged(trunk.SendHintAnswer(answer),
                              Format("{0} trunk hint answer", Op::trunk_hint_answer_request_clzo));
            },
        .ChangePassword =
            [this, &trunk](const std::string& prev, const std::string& pw, const std::string& pw2, uint8_t hint,
                           const std::string& answer) {
                return Logged(trunk.ChangePassword(prev, pw, pw2, hint, answer),
                              Format("{0} trunk password", Op::trunk_change_passwd_request_clzo));
            },
        .CloseTrunk = [&trunk] { trunk.CloseTrunk(); },
        .ForgetRecovered = [&trunk] { trunk.ForgetRecovered(); },
        .Extend =
            [this, &trunk] {
                return Logged(trunk.Extend(), Format("{0} trunk extend", Op::trunk_extend_request_clzo));
            },
        .Money =
            [this, &trunk](bool deposit, uint32_t rizazi, uint32_t gold) {
                return Logged(trunk.Money(deposit, rizazi, gold),
                              Format("{0} trunk money", Op::trunk_io_money_request_clzo));
            },
        .Deposit = [&trunk](const HeldItem& item, TrunkSlot to) { return trunk.Deposit(item, to); },
        .Withdraw = [&trunk](const HeldItem& item, BagSlot to) { return trunk.Withdraw(item, to); },
        .MoveInTrunk = [&trunk](const HeldItem& item, TrunkSlot to) { return trunk.MoveInTrunk(item, to); },
        .Say = [this](const std::string& text) { _login.Step3.Say(text); },
        .ShowTip =
            [this](std::string_view key, std::string_view text, const Element& near) {
                // The HUD is fetched on each call, and a tip without one is dropped.
                if (ZqHud* shown = _login.Hud()) shown->ShowTip(key, text, near);
            },
        .HideTip =
            [this](std::string_view key) {
                if (ZqHud* shown = _login.Hud()) shown->HideTip(key);
            },
        .Held = [this] { return _windows.HeldBagItem(); },
        .PickUp = [this](const HeldItem& item) { PickUp(item); },
        .DropHeld = [this] { _windows.DropHeld(); },
        .Shift =
            [] {
                // Without an input system, Shift counts as not pressed.
                const InputSystem* input = CanvasSystem::Current().Input();
                return input && input->Shift();
            },
        .Opened =
            [this] {
                ZqWindows* windows = _windows.EnsureWindows();
                // Linked only while inactive, so opening again does not link a second time.
                if (windows && !windows->TrunkLink.Active) windows->LinkOpened(&windows->TrunkLink);
            },
    };
    _window = std::make_unique<ZqTrunkWindow>(hud->Ui, *hud->Root(), _login.Step4, _login.Step3, std::move(requests));
    // Its boxes go with the login, whose features answer them.
    _login.Owned.Hold(_window->Boxes);
    return _window.get();
}

void TrunkWindowFeature::PickUp(const HeldItem& item) {
    ZqWindows* windows = _windows.Windows();
    // An empty item or missing core windows leave the cursor as it is.
    if (!windows || !item) return;
    // Held by serial and found in the storage on each use, so that a drop never acts on an item that left it.
    const Step4Trunk* trunk = &_login.Step4.Trunk;
    // The hold also asks whether the window is in its Items mode, so an item picked up there does
    // not count as held from an open storage once another board shows or the window closes.
    windows->PickUp(std::make_shared<ZqHeldItem>(
                        item->Storage, item->Serial,
                        [trunk](uint16_t serial) -> HeldItem {
                            const auto found = trunk->Trunk.find(serial);
                            return found != trunk->Trunk.end() ? found->second : nullptr;
                        },
                        [this] { return _window && _window->TrunkMode() == ZqTrunkWindow::Items; }),
                    item->Slot, DragSource::Trunk);
}

// Returns false only when the window cannot be built. A keeper number of zero or more is an NPC
// serial; a negative one means the storage was reached without a keeper.
bool TrunkWindowFeature::Open(int keeper) {
    ZqTrunkWindow* window = EnsureWindow();
    if (!window) return false;
    // The keeper may be missing from the model even when its serial is given, which leaves _keeper
    // null.
    _keeper = keeper >= 0 ? _login.Model.TryGet(ObjKind::Npc, static_cast<uint32_t>(keeper)) : nullptr;
    // A keeper out of view is measured from where the player stood when it opened.
    const LocalPlayer* local = _login.Local();
    // Falls back in order: the keeper's position, the player's own, then the origin when there is
    // no local player.
    _anchor = _keeper ? _keeper->Pos : local ? local->Pos : glm::vec3(0);
    Step4Trunk& trunk = _login.Step4.Trunk;
    // Without a storage the create board opens, and the model is asked to request the creation
    // cost just before it is shown.
    const bool create = !trunk.HasTrunk;
    if (create)
        Logged(trunk.RequestCreateCost(), Format("{0} trunk create cost", Op::trunk_create_cost_is_free_request_clzo));
    // The second argument tells the window that no keeper was involved.
    window->OpenTrunk(create, keeper < 0);
    return true;
}

// Does nothing until Open has built the window once; unlike the trade window, it is not made ahead
// of use.
void TrunkWindowFeature::TickTrunk() {
    if (_login.Retired || !_window) return;
    // Runs before the open check, so the window is updated while closed too.
    _window->UpdateTrunk();
    // A storage opened without a keeper has no place to walk away from, so the distance check is
    // skipped.
    if (_window->TrunkMode() < 0 || _window->Remote()) return;
    const LocalPlayer* local = _login.Local();
    if (!local) return;
    // Follows a keeper that moves. Without one the anchor stays where Open put it.
    if (_keeper) _anchor = _keeper->Pos;
    // Distance is taken in the XZ plane, so a difference in height alone does not close the
    // storage. Standing exactly at CloseDistance already closes it.
    if (ZqCoords::DistXZ(local->Pos, _anchor) >= CloseDistance) _window->CloseTrunk();
}

}  // namespace zq
