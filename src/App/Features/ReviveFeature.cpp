/*
 * Joins the revive flow to one login. The constructor gives the flow its clock, death test,
 * message sink and killer lookup, then ties server packets, the frame tick, the revive command and
 * the combat signals to this object. Packets and ticks push the flow forward, and the flow sends
 * its request through SendRevivalRequest, handed to it at construction. The last attacker and the
 * guild battle flag are gathered from combat signals beforehand, so they are at hand when a death
 * is reported.
 */
#include "App/Features/ReviveFeature.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/ZqWire.h"
#include "UI/Hud/ZqHud.h"

namespace zq {

namespace {

// Bit 24 of the 64-bit state flags, so the value 0x01000000 is tested alone and the other bits
// have no effect.
constexpr uint32_t GuildBattleFlag = 1u << 24;

}  // namespace

ReviveFeature::ReviveFeature(LoginContext& context)
    : Revival(&context.App.Events, [this] { return SendRevivalRequest(); }), _context(context) {
    AppContext& app = context.App;
    CombatModel& combat = context.Combat;
    Revival.Now = [this] { return UiNowMs(); };
    Revival.IsDead = [&combat] { return combat.Dead; };
    Revival.Message = [&combat](const std::string& text) { combat.Message(text); };
    Revival.Killer = [this] { return KillerOfAvatar(); };
    context.Wiring += app.Router.Add(ZoneRank::Revive, this, &ReviveFeature::ReviveOnPacket);
    context.Wiring += app.Frame.Add(TickRank::Revive, "revive", [this] { TickRevive(); });
    context.Wiring += app.Commands.Add(Command::Revive, [this](int) { return ReviveRequest(); });
    context.Wiring += combat.Attacked.Connect([this](CombatKind kind, uint32_t serial, const AttackResult& result) {
        // A serial of 0 means that the own character is not known yet. Without that test a damage
        // entry with serial 0 would count as a hit on the player.
        const uint32_t self = _context.Model.SelfSerial;
        const bool onSelf = self != 0 && std::ranges::any_of(result.Targets, [self](const DamageEntry& target) {
                                return target.Kind == CombatKind::Player && target.Serial == self;
                            });
        // Each later hit on the player overwrites the one before, so at death this holds the
        // latest attacker seen.
        if (onSelf) LastAttacker = {kind, serial};
    });
    // The HUD puts the question up in the middle of the screen as well, where a death is seen at once.
    if (ZqHud* hud = context.Hud()) {
        // The ticket is kept so that the destructor can tell whether the HUD is still the one
        // hooked up here.
        _hudTicket = hud->Ticket();
        hud->SetFallen([this] { return Notice(); }, [this] { ReviveRequest(); });
    }
    // The flag is both set and cleared here, and states of other characters are passed over.
    context.Wiring += combat.StateReceived.Connect([this](uint32_t serial, uint64_t flags) {
        if (serial == _context.Model.SelfSerial) Revival.InGuildBattle = (flags & GuildBattleFlag) != 0;
    });
}

ReviveFeature::~ReviveFeature() {
    // The two callbacks capture this object and must not outlive it. If the HUD's ticket differs
    // from the one noted, its callbacks are left alone.
    if (ZqHud* hud = _context.Hud(); hud && _hudTicket == hud->Ticket()) hud->SetFallen(nullptr, nullptr);
    // The list's revive and killer events answer to this flow.
    _context.App.Events.RemoveKind(ZqReviveFlow::KindResurrection);
    _context.App.Events.RemoveKind(ZqReviveFlow::KindKillerInfo);
}

// Needs both the flow's dead phase and the revive event in the list, so the notice goes away as
// soon as either does. In a guild battle the text still shows, but without the offer.
std::optional<FallenNotice> ReviveFeature::Notice() const {
    const ZqEventQueue& events = _context.App.Events;
    if (Revival.State != ZqReviveFlow::Phase::Dead || !events.Has(EventKind::Revive)) return std::nullopt;
    FallenNotice notice{.Text = Revival.EventText(), .Offer = !Revival.InGuildBattle};
    // The killer's text is produced by a call at this moment and goes on a line of its own under
    // the question.
    if (const GameEventPtr killer = events.Find(EventKind::Death); killer && killer->Text) {
        notice.Text += "\n" + killer->Text();
    }
    return notice;
}

int64_t ReviveFeature::UiNowMs() const {
    // Multiplies before the cast, so the fraction survives: 12.5 seconds give 12500, where casting
    // first would give 12000.
    return static_cast<int64_t>(double(_context.App.Clock.Real) * 1000);
}

// Feeds the two server answers to the flow. A body that cannot be read changes nothing and leaves
// no log line.
bool ReviveFeature::ReviveOnPacket(ZqOp op, ByteView body) {
    if (op == Op::player_revival) {
        if (const auto revival = ZqMessages::TryRead<player_revival>(body)) {
            _context.App.Log.Info("revive", "{0} revival result {1}", Op::player_revival, revival->byRet);
            Revival.OnRevivalResult(revival->byRet, UiNowMs());
        }
    } else if (op == Op::player_resurrect) {
        if (const auto resurrect = ZqMessages::TryRead<player_resurrect>(body)) {
            _context.App.Log.Info("revive", "{0} resurrect result {1}", Op::player_resurrect, resurrect->byRet);
            Revival.OnResurrectResult(resurrect->byRet);
        }
    }
    return false;
}

void ReviveFeature::TickRevive() {
    // One reading of the clock serves both calls, so the event list and the flow work with the
    // same moment.
    const int64_t now = UiNowMs();
    _context.App.Events.Tick(now);
    Revival.Tick(_context.Combat.Dead, now);
}

// The command and the HUD's button both end here. The flow gets the present death flag and
// decides, and its answer is returned as it is.
bool ReviveFeature::ReviveRequest() {
    return Revival.Request(_context.Combat.Dead, UiNowMs(), false);
}

// The request has no body. False comes back both without a zone connection and when the send
// fails, and the counter moves for sent requests alone.
bool ReviveFeature::SendRevivalRequest() {
    ZqSession& session = _context.Session;
    if (!session.Zone) {
        _context.App.Log.Info("revive", "{0} not sent (no connection)", Op::player_revival_request_clzo);
        return false;
    }
    const bool sent = session.Zone->Send(ZqWire::Build(Op::player_revival_request_clzo));
    _context.App.Log.Info("revive", sent ? "{0} revival request sent" : "{0} not sent (no connection)",
                          Op::player_revival_request_clzo);
    if (sent) ++RevivalRequests;
    return sent;
}

// Looks the attacker up when asked, not when hit. There is no answer for a monster, for the
// initial serial of 0, for a player no longer in the world model, or for one without a name.
std::optional<ZqReviveFlow::KillerInfo> ReviveFeature::KillerOfAvatar() const {
    const auto [kind, serial] = LastAttacker;
    if (kind != CombatKind::Player || serial == 0) return std::nullopt;
    const EntityRef killer = _context.Model.TryGet(ObjKind::Player, serial);
    if (!killer || killer->Name.empty()) return std::nullopt;
    const int race = RaceOfCode(killer->RaceSex);
    return ZqReviveFlow::KillerInfo{killer->Name, race};
}

// The low byte of the id must be 0 as well: 0x1200 can match, 0x1201 cannot, whatever its serial.
bool ReviveFeature::IsSelf(uint32_t id, uint32_t serial) const {
    return (id & 0xFF) == 0 && serial == _context.Model.SelfSerial;
}

}  // namespace zq
