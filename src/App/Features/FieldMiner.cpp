/*
 * Connects the `Miners` model to the login: the constructor gives it callbacks for sending,
 * messages, logging and time, and signs up for field packets, frame ticks, item uses and an NPC
 * menu topic. Using a miner item leads to an install request or a question whether to collect; the
 * server's packets then change the world objects through `FieldStructures` and the state in
 * `Miners`. Windows are not opened where the state changes. Flags such as `StorageShown` and
 * `Miners.ControlOpen` are set, and the next tick builds, shows or hides the windows from them.
 * Another character's base download clears the state.
 */
#include "App/Features/FieldMiner.h"

#include "App/Core/LoginContext.h"
#include "App/Features/FieldStructures.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Field/ZqFieldBag.h"
#include "Game/Field/ZqMining.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/World/WorldModel.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/FieldRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Field/ZqMinerWindows.h"

namespace zq {
namespace {

constexpr int ConfirmBox = 3;

}  // namespace

FieldMiner::FieldMiner(LoginContext& login, ItemUseFeature& use, FieldStructures& structures, NpcFeature& npc,
                       PlayWindows& windows)
    : Miners(login.Step3), _login(login), _structures(structures), _windows(windows) {
    Miners.Send = [&login](const Bytes& frame) { return login.Send(frame); };
    Miners.Say = [&login](const std::string& text) {
        if (!text.empty()) login.Combat.Message(text);
    };
    Miners.Log = [&login](const std::string& line) { FieldShared::Log(login, line); };
    Miners.NowMs = [&login] { return FieldShared::NowMs(login); };
    Miners.ShowStorage = [this] { StorageShown = true; };
    login.Wiring += login.App.Router.Add(ZoneRank::Field, this, &FieldMiner::OnFieldPacket);
    login.Wiring += login.App.Frame.Add(TickRank::Field, "TickField miner", [this] { Tick(); });
    use.FieldUseItem = [this](const ItemRef& item) { return UseItem(item); };
    login.Wiring += npc.AddMenuTopic(NpcMenuRank::Field, [this, &npc](const EntityRef&, int code) {
        // False for another code, or with the feed disabled, leaves the menu choice to others. The
        // NPC's dialog is closed first, so that the storage or its offer does not appear on top of
        // it.
        if (code != NpcStorageCode || !ZqFieldFeed::Enabled()) return false;
        npc.CloseDialog();
        OpenStorage();
        return true;
    });
}

FieldMiner::~FieldMiner() {
    // An open box may hold a callback that captures this object, so it must not outlive the
    // feature.
    for (const auto& box : _boxes)
        if (box && box->Open()) box->Close();
}

// Without an interface there is nowhere to put the question, so `ok` runs at once, as if
// confirmed. A non-empty `filled` replaces the table text of `text`.
void FieldMiner::Ask(int text, std::function<void()> ok, std::string filled) {
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return ok();
    // Boxes answered since the last question are dropped here, so the list does not grow with each
    // one.
    std::erase_if(_boxes, [](const auto& box) { return !box || !box->Open(); });
    _boxes.push_back(ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(),
                                      filled.empty() ? ZqStep3Data::Text(text) : filled, ConfirmBox, std::move(ok)));
}

// True means that the use was taken, even when it ends in a refusal message; false is left for
// other tables, a disabled feed and items outside the bag.
bool FieldMiner::UseItem(const ItemRef& item) {
    if (!ZqFieldFeed::Enabled() || !item || item->Table != ZqField::TblMiner) return false;
    if (item->Storage != StorageCode::Bag) {
        FieldShared::Log(_login, Format("miner item {0} not in the bag (storage {1})", item->Serial, item->Storage));
        return false;
    }
    const float now = _login.App.Clock.Real;
    const uint16_t serial = item->Serial;
    // A serial already among the miners belongs to one that is installed, so using its item again
    // offers to collect it. The callback reads the clock anew, because the answer may come much
    // later than the question.
    if (Miners.Miners.contains(serial)) {
        Ask(TextAskCollect, [this, serial] { Miners.Collect(serial, _login.App.Clock.Real); });
        return true;
    }
    if (now - Miners.LastAct < ZqMiners::InstallGapSec) {
        _login.Combat.Message(ZqStep3Data::Text(ZqMiners::TextInstallSoon));
        return true;
    }
    if (ZqFieldBag::MiningToolWorn(_login.Step3)) {
        _login.Combat.Message(ZqStep3Data::Text(ZqMiners::TextToolWorn));
        return true;
    }
    const MiningSpot spot = FieldShared::Spot(_login);
    // The mine area is worked out from the avatar's place on the map and is sent with the install,
    // so the check and the request use the same index.
    const uint8_t area = ZqField::MineIndexAt(spot.Map, spot.X, spot.Z);
    if (!ZqField::MineAllowedAt(spot.Map, area)) {
        _login.Combat.Message(ZqStep3Data::Text(ZqMiners::TextNoArea));
        return true;
    }
    Miners.Install(serial, area, now);
    return true;
}

// With a box the window is only flagged here and `TickWindows` builds it. Without one the player
// is offered one for `StoragePrice`, and the request goes out after the confirmation.
void FieldMiner::OpenStorage() {
    if (Miners.HasBox) {
        StorageShown = true;
        Miners.StorageWindow(true);
        return;
    }
    const std::string text =
        Fill(FillStyle::Bare, ZqStep3Data::Text(TextAskStorage), StoragePrice, ZqStep3Data::Text(TextGold));
    Ask(TextAskStorage, [this] { Miners.MakeStorage(_login.Session.AvatarSerial); }, text);
}

void FieldMiner::CloseStorage() {
    // A second close tells the model nothing, so `StorageWindow(false)` is not repeated.
    if (!StorageShown) return;
    StorageShown = false;
    Miners.StorageWindow(false);
}

void FieldMiner::SlotClick(int slot) {
    if (const HeldItem held = _windows.HeldBagItem()) {
        // The item leaves the cursor only after the model accepts the battery; a refused one stays
        // in hand.
        if (!Miners.InsertBattery(slot, held)) return;
        _windows.DropHeld();
        return;
    }
    Miners.ExtractBattery(slot);
}

// Puts the miner state back to that of a character without miners; -1 stands for no slot. The
// windows are left alone here, since `TickWindows` hides them once it finds both flags lowered.
void FieldMiner::Reset() {
    Miners.Miners.clear();
    Miners.Battery = {ZqMiners::NoSerial, ZqMiners::NoSerial};
    Miners.BatteryDur = {};
    Miners.Storage.clear();
    Miners.HasBox = false;
    Miners.ControlOpen = false;
    Miners.Pending.Lower();
    Miners.BatteryMark.Lower();
    Miners.InsertSlot = Miners.ExtractSlot = Miners.ExtractBag = Miners.PopSlot = -1;
    Miners.InsertSerial = ZqMiners::NoSerial;
    Miners.LastAct = -10;
    StorageShown = false;
}

bool FieldMiner::OnFieldPacket(ZqOp op, ByteView body) {
    // Stands before the two gates below, so a change of character is noticed even when the packet
    // itself is then passed on.
    if (_character.Changed(_login, op)) Reset();
    if (!ZqFieldFeed::Enabled() || !ZqRecvRules::IsHandled(op)) return false;
    if (op == Op::personal_automine_install_zocl) {
        const StructureAppear record = ZqFieldFeed::MinerInstall(body);
        _structures.Spawn(record);
        Miners.OnInstalled(record, _login.Session.AvatarSerial);
        return true;
    }
    if (op == Op::personal_amine_fixpos_zocl) {
        _structures.Spawn(ZqFieldFeed::MinerFix(body));
        return true;
    }
    if (op == Op::personal_automine_uninstall_zocl) {
        const uint32_t serial = Miners.OnUninstalled(body);
        const uint8_t how = DecodeRecord<_personal_automine_uninstall_zocl>(body).byDelType;
        // `Remove` plays the death clip for code 1 and a take-up or recall clip otherwise, so each
        // other way of removal is folded into 0: a `byDelType` of 2 becomes 0.
        _structures.Remove(ObjKind::Miner, serial, how == 1 ? 1 : 0);
        Miners.ControlWindow(false);
        return true;
    }
    // Names the world object directly and leaves `Miners` as it is, unlike the uninstall answer
    // above.
    if (op == Op::personal_automine_uninstall_circle) {
        const auto gone = DecodeRecord<personal_automine_uninstall_circle>(body);
        _structures.Remove(ObjKind::Miner, gone.dwObjSerial, gone.byDelType == 1 ? 1 : 0);
        return true;
    }
    if (op == Op::personal_automine_alter_dur) {
        const auto wear = DecodeRecord<personal_automine_alter_dur>(body);
        const EntityRef miner = _login.Model.TryGet(ObjKind::Miner, wear.dwObjSerial);
        if (miner) miner->HpRate = wear.wHPRate;
        return true;
    }
    return Miners.OnPacket(op, body);
}

void FieldMiner::Tick() {
    const LocalPlayer* local = _login.Local();
    if (!ZqFieldFeed::Enabled() || !local) return;
    Miners.Tick(FieldShared::NowMs(_login));
    bool near = false;
    // Only the first miner is measured, as the loop ends after one entry. At a distance of 29.9
    // the control opens, at 30 it does not, and a dead avatar or a miner absent from the world
    // counts as not near.
    for (const auto& [item, miner] : Miners.Miners) {
        const EntityRef entity = _login.Model.TryGet(ObjKind::Miner, miner.Obj);
        if (entity && ZqCoords::DistXZ(local->Pos, entity->Pos) < ControlRange && !_login.Combat.Dead) near = true;
        break;
    }
    if (near != Miners.ControlOpen) Miners.ControlWindow(near);
    TickWindows();
    if (++Frames % SweepFrames != 0) return;
    // Every 60th tick clears miners beyond `KeepRange`. Their serials are gathered first, because
    // removing an entity while the model's entities are being walked would disturb the loop.
    std::vector<uint32_t> far;
    for (const EntityRef& entity : _login.Model.Entities()) {
        if (entity->Kind == ObjKind::Miner && ZqCoords::DistXZ(local->Pos, entity->Pos) > KeepRange)
            far.push_back(entity->Serial);
    }
    for (const uint32_t serial : far)
        _login.Model.OnRemove({.Kind = ObjKind::Miner, .Serial = serial});
}

void FieldMiner::TickWindows() {
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return;
    // A new interface takes new windows.
    if (_hud != hud) {
        // The old windows were built on the former interface's root and cannot be carried over.
        _control.reset();
        _storage.reset();
    }
    _hud = hud;
    if (!_control && Miners.ControlOpen) {
        _control = std::make_unique<ZqMinerControlWindow>(
            hud->Ui, *hud->Root(), Miners, _login.Step3,
            ZqMinerControlWindow::Requests{.SlotClicked = [this](int slot) { SlotClick(slot); },
                                           .OreChosen = [this](int ore) { Miners.SelectOre(ore); }});
    }
    if (!_storage && StorageShown) {
        _storage = std::make_unique<ZqMinerStorageWindow>(
            hud->Ui, *hud->Root(), Miners,
            ZqMinerStorageWindow::Requests{.CellClicked = [this](int slot) { Miners.PopOre(slot); },
                                           .Close = [this] { CloseStorage(); }});
    }
    if (_control) {
        _control->Show(Miners.ControlOpen);
        _control->Refresh(_login.App.Clock.Real);
    }
    if (_storage) {
        // The flag is compared with the window's own state, so opening and hiding happen once per
        // change while the refresh runs on each tick.
        if (StorageShown && !_storage->Visible()) _storage->Open();
        if (!StorageShown && _storage->Visible()) _storage->Hide();
        _storage->Refresh();
    }
}

}  // namespace zq
