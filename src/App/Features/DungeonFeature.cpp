#include "App/Features/DungeonFeature.h"

#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DarkHoleRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Dungeon/ZqDungeonGateWindow.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr int TextTeleportInBattle = 901980;
constexpr int TextNoKey = 901985;
constexpr std::string_view NoKeyEnglish = "Put a dungeon key into the gate's slot first.";
constexpr int32_t ConfirmBox = 3;

struct ErrorText {
    int Code;
    int Text;
};
constexpr ErrorText HoleErrors[] = {{11, 2109}, {12, 2110}, {14, 2111}, {15, 2112}, {16, 2113},
                                    {17, 2114}, {18, 2115}, {19, 2311}, {20, 2475}};

}  // namespace

DungeonFeature::DungeonFeature(LoginContext& context, NpcFeature& npc, WindowsFeature& windows)
    : SendFrame([&context](const Bytes& frame) { return context.Send(frame); }), _context(context), _windows(windows) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Dungeon, this, &DungeonFeature::OnDungeonPacket);
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "dungeon", [this] { TickDungeon(); });
    context.Wiring += npc.AddMenuTopic(NpcMenuRank::Dungeon, [this, &npc](const EntityRef& talking, int code) {
        // The dialog's NPC may be the one that closing the dialog forgets, so it is kept first.
        const EntityRef who = talking;
        const NpcAction action = ZqNpcMenu::ActionOf(code);
        if (action == NpcAction::DungeonGate || action == NpcAction::Cauldron) npc.CloseDialog();
        return DungeonNpcMenu(who, code);
    });
    context.Wiring += app.Close.Add(CloseRank::DungeonGate, Closable{.Id = CloseId,
                                                                     .Name = "dungeon gate",
                                                                     .IsOpen = [this] { return GateOpen(); },
                                                                     .Close = [this] { CloseGate(); }});
    // The key in the slot is locked in the bag while the gate shows it.
    context.Wiring +=
        context.Step3.Locks.Add([this](const InvItem& item) { return GateOpen() && item.Serial == _gateKey; });
    DarkHole.Reset();
}

DungeonFeature::~DungeonFeature() {
    if (_ask && _ask->Open()) _ask->Drop();
    if (_missionWin) _missionWin->Destroy();
}

const ZqUiKit::MessageBox* DungeonFeature::LeaveQuestion() const {
    return _ask && _ask->Open() ? _ask.get() : nullptr;
}

double DungeonFeature::Now() const {
    return _context.App.Clock.Real;
}

std::string DungeonFeature::HoleErrorText(int code) {
    if (code >= 1 && code <= 10) return ZqStep3Data::Text(573 + code);
    for (const ErrorText& error : HoleErrors) {
        if (error.Code == code) return ZqStep3Data::Text(error.Text);
    }
    if (code == 60) return ZqLang::T(TextTeleportInBattle, "Unable to teleport during a battle.");
    return Fill(FillStyle::Bare, ZqStep3Data::Text(584), code);
}

bool DungeonFeature::Send(const Bytes& frame, const std::string& what) {
    const bool sent = SendFrame(frame);
    if (sent) _context.App.Log.Info("npc", "{0}", what);
    return sent;
}

bool DungeonFeature::DungeonNpcMenu(const EntityRef& npc, int code) {
    switch (ZqNpcMenu::ActionOf(code)) {
        case NpcAction::DungeonGate: OpenGate(npc); return true;
        case NpcAction::Cauldron: _context.App.Commands.Run(Command::EnterCauldron, 0); return true;
        default: return false;
    }
}

bool DungeonFeature::GateOpen() const {
    return _gateWin && _gateWin->Visible();
}

bool DungeonFeature::OpenGate(const EntityRef& npc) {
    if (!npc) return false;
    if (!_gateWin) {
        ZqHud* hud = _context.Hud();
        if (!hud || !hud->Root() || _context.Retired) return false;
        _gateWin = std::make_unique<ZqDungeonGateWindow>(
            hud->Ui, *hud->Root(),
            ZqDungeonGateWindow::Requests{.DropHeld = [this] { GateDropHeld(); },
                                          .Holding = [this] { return _windows.Holding(); },
                                          .ClearKey =
                                              [this] {
                                                  _gateKey = NoKey;
                                                  RefreshGate();
                                              },
                                          .Open = [this] { OpenGateRequest(); },
                                          .Close = [this] { CloseGate(); }});
    }
    _gateNpc = npc;
    // The talk ends up to 40 units from the NPC, and the gate closes at 30: it is measured from where the player
    // stood when it opened, so that it does not close at once.
    const LocalPlayer* local = _context.Local();
    _gateAnchor = local ? local->Pos : npc->Pos;
    _gateKey = NoKey;
    _gateWin->Show();
    // The key comes from the bag, so the bag opens beside the gate, as beside the other windows that take an item.
    if (ZqWindows* windows = _windows.EnsureWindows(); windows && !windows->InventoryVisible()) {
        windows->SetOpen(ZqWindows::Kind::Inventory, true);
        _gateOpenedBag = true;
    }
    RefreshGate();
    return true;
}

void DungeonFeature::RefreshGate() {
    if (_gateKey != NoKey && !_context.Step3.Items.Contains(_gateKey)) _gateKey = NoKey;
    if (!_gateWin) return;
    const HeldItem key = _gateKey != NoKey ? _context.Step3.Items.Find(_gateKey) : nullptr;
    ZqHud* hud = _context.Hud();
    const SpritePtr icon = key && hud ? HudIcons::Item(hud->Ui.Skin, key->Def()) : nullptr;
    _gateWin->SetKey(icon, key ? int64_t(key->Amount()) : 0);
}

void DungeonFeature::CloseGate() {
    _gateKey = NoKey;
    if (_gateWin) _gateWin->Hide();
    // The bag that opened with the gate goes with it, so that it does not stay over the right of the screen, where
    // the dungeon's own buttons and tracker stand; a bag the player had open stays.
    if (std::exchange(_gateOpenedBag, false)) {
        if (ZqWindows* windows = _windows.Windows(); windows && windows->InventoryVisible())
            windows->SetOpen(ZqWindows::Kind::Inventory, false);
    }
}

void DungeonFeature::GateDropHeld() {
    ZqWindows* windows = _windows.Windows();
    if (!windows || !windows->Holding()) return;
    const HeldItem item = windows->Hold.Held() ? windows->Hold.Held()->Item() : nullptr;
    windows->DropHeld();
    if (item) GatePutKey(item.get());
}

bool DungeonFeature::GatePutKey(const InvItem* item) {
    if (!item || item->Storage == StorageCode::Trunk) return false;
    const int table = int(item->Table);
    if (table != KeyTableA && table != KeyTableB) return false;
    if (_context.Step3.Locks.Locked(*item, ItemLocks::Why::Listed)) {
        _context.Combat.Message(ZqStep3Data::Text(TextOnAuction));
        return false;
    }
    _gateKey = item->Serial;
    RefreshGate();
    return true;
}

bool DungeonFeature::OpenGateRequest() {
    if (_gateWaiting) return false;
    if (_gateKey == NoKey) {
        // A button that does nothing at all looks broken: say what it waits for.
        _context.Combat.Message(ZqLang::T(TextNoKey, NoKeyEnglish));
        return false;
    }
    if (_context.Combat.InBattle()) {
        _context.Combat.Message(ZqStep3Data::Text(TextInBattle));
        return false;
    }
    if (!Send(ZqWire::Build(_darkhole_open_request_clzo{.dwItemSerial = _gateKey}),
              Format("{0} dark hole open with key {1}", Op::darkhole_open_request_clzo, _gateKey)))
        return false;
    _sentKey = _gateKey;
    _gateWaiting = true;
    _gateSentAt = Now();
    ++GateRequests;
    return true;
}

bool DungeonFeature::SendEnter() {
    if (HoleIndex == NoHole || _gateWaiting) return false;
    if (!Send(ZqWire::Build(_darkhole_enter_request_clzo{.wHoleIndex = HoleIndex, .dwHoleSerial = HoleSerial}),
              Format("{0} dark hole enter {1}/{2}", Op::darkhole_enter_request_clzo, HoleIndex, HoleSerial)))
        return false;
    _enterCode = -1;
    _gateWaiting = true;
    _gateSentAt = Now();
    ++GateRequests;
    return true;
}

bool DungeonFeature::InDungeon() const {
    return DarkHole.In && DarkHole.DungeonMap >= 0 && DarkHole.DungeonMap == _context.Session.Base.MapIndex &&
           _context.Session.State == SessionState::InWorld;
}

bool DungeonFeature::LeaveDungeon() {
    if (!InDungeon() || LeaveWaiting() || LeaveQuestion()) return false;
    if (DarkHole.State == ZqDarkHole::StateComplete) return SendLeave(true);
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return false;
    // Giving up throws the mission away, so it is asked first; the answer counts only while she is still inside.
    _ask = ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(),
                            ZqLang::T(ZqMissionStateWin::TextAskGiveUp, ZqMissionStateWin::AskGiveUpEnglish),
                            ConfirmBox, [this] {
                                if (InDungeon()) SendLeave(DarkHole.State == ZqDarkHole::StateComplete);
                            });
    return true;
}

bool DungeonFeature::SendLeave(bool done) {
    if (LeaveWaiting()) return false;
    const bool sent =
        done ? Send(ZqWire::Build(_darkhole_clear_out_request_clzo{}),
                    Format("{0} dark hole clear out", ClearOutRequest))
             : Send(ZqWire::Build(_darkhole_giveup_out_request_clzo{}), Format("{0} dark hole give up", GiveUpRequest));
    if (!sent) return false;
    _leaveSentAt = Now();
    ++LeaveRequests;
    return true;
}

void DungeonFeature::OnLeaveAnswer(ByteView body) {
    // Both answers share one layout; the model has already said its word on a refusal in battle.
    const auto answer = ZqMessages::TryRead<_darkhole_giveup_out_result_zocl>(body);
    if (!answer || !LeaveWaiting()) return;
    _leaveSentAt = -1;
    ++LeaveAnswers;
    // On success the server moves the player out, and the map change ends the mission's display.
    const uint8_t code = answer->byRetCode;
    if (code != 0 && code != 60) _context.Combat.Message(HoleErrorText(code));
}

void DungeonFeature::ForgetHole() {
    HoleIndex = NoHole;
    HoleSerial = 0;
}

void DungeonFeature::UseUpKey(uint16_t serial) {
    const HeldItem key = serial != NoKey ? _context.Step3.Items.Find(serial) : nullptr;
    if (!key) return;
    const ItemDef* def = key->Def();
    if (def && def->Stackable() && key->Dur > 1) {
        // Held items are replaced, not changed, so that windows that keep the old one see it as it was.
        auto used = std::make_shared<InvItem>(*key);
        --used->Dur;
        _context.Step3.Items.Put(std::move(used));
    } else {
        _context.Step3.Items.Remove(serial);
    }
    _context.Step3.Touch();
}

bool DungeonFeature::OnDungeonPacket(ZqOp op, ByteView body) {
    if (op.Type != OpenRequest.Type) return false;
    if (op != OpenResult && op != EnterResult) OnDarkHolePacket(op.Sub, body);
    if (op == Op::darkhole_channel_close_inform) {
        ForgetHole();
        return true;
    }
    if (op == EnterResult) {
        const auto answer = ZqMessages::TryRead<_darkhole_enter_result_zocl>(body);
        if (!answer) return true;
        const bool awaited = _gateWaiting;
        _gateWaiting = false;
        _gateSentAt = -1;
        ++GateAnswers;
        // An answer to no entry of ours moves the player nowhere.
        if (!awaited) return true;
        _enterCode = answer->byRetCode;
        _enterAnsweredAt = Now();
        if (answer->byRetCode == 0) {
            const auto& [x, y, z] = answer->zPos;
            if (_context.Session.ServerMapOut(answer->byMapCode, x, y, z, DungeonMapIn)) _dhEnterPending = true;
        } else {
            _context.Combat.Message(HoleErrorText(answer->byRetCode));
        }
        return true;
    }
    if (op == OpenResult) {
        const auto answer = ZqMessages::TryRead<_darkhole_open_result_zocl>(body);
        if (!answer) return true;
        const bool awaited = _gateWaiting;
        _gateWaiting = false;
        _gateSentAt = -1;
        ++GateAnswers;
        if (answer->byRetCode == 0) {
            HoleIndex = answer->wHoleIndex;
            HoleSerial = answer->dwHoleSerial;
            if (awaited) {
                UseUpKey(std::exchange(_sentKey, NoKey));
                CloseGate();
            }
            _context.Combat.Message(ZqStep3Data::Text(TextOpened));
        } else if (awaited) {
            _context.Combat.Message(HoleErrorText(answer->byRetCode));
        }
        return true;
    }
    if (op == GiveUpResult || op == ClearOutResult) {
        OnLeaveAnswer(body);
        return true;
    }
    return ZqDarkHole::Handles(op.Sub);
}

void DungeonFeature::OnDarkHolePacket(uint8_t sub, ByteView body) {
    if (!_partyNames) {
        _partyNames = true;
        DarkHole.PartyName = [this](uint32_t serial) -> std::optional<std::string> {
            for (const PartyMate& mate : _context.Step3.Group.Party) {
                if (mate.Serial == serial) return mate.Name;
            }
            const auto& selected = _context.Session.Selected;
            if (serial == _context.Step3.SelfSerial && selected) return selected->Name;
            return std::nullopt;
        };
    }
    ZqDarkHoleOut out;
    if (DarkHole.OnPacket(sub, body, Now(), out)) ApplyDarkHole(out);
}

void DungeonFeature::ApplyDarkHole(const ZqDarkHoleOut& out) {
    for (const std::string& line : out.Chat)
        _context.Combat.Message(line);
    for (const auto& [text, item] : out.Reward)
        _context.Combat.Message(text + " " + item);
    if (out.GateReset) ForgetHole();
    if (out.GateSet) {
        HoleIndex = out.GateIndex;
        HoleSerial = out.GateSerial;
    }
    if (!EnsureMissionWin()) return;
    if (out.OpenBriefing) OpenDarkHoleBriefing();
    if (out.AddTime) _missionWin->ShowAddTime(out.AddSec, Now());
    _missionWin->Refresh(&DarkHole);
}

bool DungeonFeature::EnsureMissionWin() {
    if (_missionWin) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root() || _context.Retired) return false;
    _missionWin = std::make_unique<ZqMissionStateWin>(hud->Ui, *hud->Root(), hud);
    _missionWin->StartBannerEnded = [this] { OpenDarkHoleBriefing(); };
    _missionWin->ButtonPressed = [this] { OpenDarkHoleBriefing(); };
    _missionWin->LeavePressed = [this] { LeaveDungeon(); };
    _missionWin->Avoid = [this]() -> std::optional<Rect> {
        ZqQuestWindows* windows = QuestWindows ? QuestWindows(false) : nullptr;
        return windows ? windows->TrackerHud() : std::nullopt;
    };
    return true;
}

bool DungeonFeature::OpenDarkHoleBriefing() {
    if (DarkHole.Briefing.empty()) return false;
    ZqQuestWindows* windows = QuestWindows ? QuestWindows(true) : nullptr;
    if (!windows) return false;
    const std::string title = ZqStep3Data::Text(TextBriefingTitle);
    const auto& selected = _context.Session.Selected;
    // Without a character the portrait falls back to the first race's.
    return windows->ShowPlain(&title, DarkHole.Briefing, BriefingFace, selected ? selected->RaceSex : 0);
}

void DungeonFeature::TickDarkHole(double now) {
    const ZqSession& session = _context.Session;
    // A revival or a town return moves her to another map without counting as a map change, so the map she stands
    // on is watched as well: dying in the dungeon and rising in town leaves it as surely as its own way out does.
    if (session.State == SessionState::InWorld &&
        (session.MapChanges != _dhMapChanges || session.Base.MapIndex != _dhMapIndex)) {
        const bool first = _dhMapChanges < 0;
        _dhMapChanges = session.MapChanges;
        _dhMapIndex = session.Base.MapIndex;
        if (!first) MapChanged();
    }
    // A banner told at a map change waits for the loading screen to go, or it would run its course unseen.
    const QueryRegistry& queries = _context.App.Queries;
    if (_bannerDue >= 0 && _missionWin && !queries.Any(Query::LoadingHoldsInput) && !queries.Any(Query::LoadingShown))
        _missionWin->ShowBanner(std::exchange(_bannerDue, -1), now);
    if (_missionWin) _missionWin->Tick(&DarkHole, now);
}

void DungeonFeature::MapChanged() {
    const ZqSession& session = _context.Session;
    if (_dhEnterPending && session.MapInMode == DungeonMapIn) {
        _dhEnterPending = false;
        ZqDarkHoleOut out;
        DarkHole.OnEnteredDungeon(session.Base.MapIndex, out);
        ApplyDarkHole(out);
        if (_missionWin) _bannerDue = 0;
    } else if (DarkHole.DungeonMap >= 0 && DarkHole.DungeonMap != session.Base.MapIndex) {
        _dhBanner = DarkHole.OnLeftDungeon();
        if (EnsureMissionWin()) {
            _missionWin->Close();
            _bannerDue = _dhBanner;
        }
        ZqQuestWindows* windows = QuestWindows ? QuestWindows(false) : nullptr;
        if (windows && windows->BriefingIsPlain()) windows->CloseBriefing();
        // Out by another way, the question of giving up has no mission left to ask about.
        if (_ask && _ask->Open()) _ask->Drop();
    }
}

void DungeonFeature::TickDungeon() {
    const double now = Now();
    TickDarkHole(now);
    if (_gateSentAt > 0 && now - _gateSentAt > AnswerSeconds) {
        _gateWaiting = false;
        _gateSentAt = -1;
    }
    if (LeaveWaiting() && now - _leaveSentAt > AnswerSeconds) _leaveSentAt = -1;
    if (!GateOpen()) return;
    // A bag that the player closes while the gate stands is no longer the gate's: opened again, it is hers.
    if (_gateOpenedBag) {
        const ZqWindows* windows = _windows.Windows();
        if (!windows || !windows->InventoryVisible()) _gateOpenedBag = false;
    }
    const LocalPlayer* local = _context.Local();
    const EntityRef still = _gateNpc ? _context.Model.TryGet(ObjKind::Npc, _gateNpc->Serial) : nullptr;
    if (!local || !still || still != _gateNpc || ZqCoords::DistXZ(local->Pos, _gateAnchor) >= CloseDistance) {
        CloseGate();
        return;
    }
    RefreshGate();
}

}  // namespace zq
