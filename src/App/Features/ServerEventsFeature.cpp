/*
 * Keeps the badge, chain and daily models in step with the server. State messages come in from the
 * zone chain, update a model, are logged and, for chains and daily tasks, may show a line to the
 * player before Changed is emitted. Requests go the other way: each needs a known model and an
 * open time gate, and leaves through SendFrame. The gate times live in MenuMemory, outside this
 * object.
 */
#include "App/Features/ServerEventsFeature.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {

// The clock callback given to the models reads _context, which is initialised after them, so it
// must not be called while they are being built. The two gates are references, so the memory has
// to outlive this feature.
ServerEventsFeature::ServerEventsFeature(LoginContext& context, MenuMemory& memory)
    : Chains([this] { return Now(); }),
      Daily([this] { return Now(); }),
      SendFrame([&context](const Bytes& frame) { return context.Send(frame); }),
      _context(context),
      _chain(memory.Chain),
      _daily(memory.Daily) {
    ZoneRouter& router = context.App.Router;
    context.Wiring += router.Add(ZoneRank::Daily, this, &ServerEventsFeature::OnDailyPacket);
    context.Wiring += router.Add(ZoneRank::Chain, this, &ServerEventsFeature::OnChainPacket);
    context.Wiring += router.Add(ZoneRank::Badge, this, &ServerEventsFeature::OnBadgePacket);
    // No emblem of the last world stays on the lobby's screens.
    context.Wiring += context.App.Life.StateChanged.Connect([this](SessionState state) {
        if (state == SessionState::Offline || state == SessionState::CharSelect) Badges.Clear();
    });
}

double ServerEventsFeature::Now() const {
    return double(_context.App.Clock.Real);
}

// All requests here pass through SendFrame, so replacing that one seam catches them all.
bool ServerEventsFeature::Send(ZqOp op, const Bytes& body) {
    return SendFrame(ZqWire::Build(op, body));
}

// A list that cannot be read is still consumed with a warning. An empty body is left to the rest
// of the chain.
bool ServerEventsFeature::OnBadgePacket(ZqOp op, ByteView body) {
    if (op != Op::badge_list || body.empty()) return false;
    INetLog& log = _context.App.Log;
    if (Badges.OnList(body)) {
        log.Info("badge", "{0} {1} characters with emblems", Op::badge_list, Badges.Count());
    } else {
        log.Warning("badge", "{0} malformed ({1} B)", Op::badge_list, body.size());
    }
    return true;
}

bool ServerEventsFeature::OnChainPacket(ZqOp op, ByteView body) {
    if (op != Op::chain_state || body.empty()) return false;
    INetLog& log = _context.App.Log;
    ZqChain::StateMsg m;
    // A malformed state is consumed but stops here: no message to the player and no repaint.
    if (!Chains.OnState(body, m)) {
        log.Warning("chain", "{0} malformed ({1} B)", Op::chain_state, body.size());
        return true;
    }
    // The index is logged counting from 1, so index 0 of 5 reads as 1/5.
    log.Info("chain",
             "{0} event {1} result {2} {3}/{4} chain {5} period {6} n {7} stage {8} enabled {9} flags {10} ends {11}s",
             Op::chain_state, int(m.Event), int(m.Result), int(m.Index) + 1, int(m.Count), m.Chain, int(m.Period),
             int(m.N), int(m.Stage), m.Enabled ? "True" : "False", int(m.Flags), m.EndsIn);
    // Event 1 answers a claim, 2 reports a finished stage and 3 answers an NPC request. Other
    // events update the model and the menu without a line to the player.
    switch (m.Event) {
        case 1: _context.Combat.Message(Chains.ClaimText(m.Result, m.Chain, m.Stage)); break;
        case 2: _context.Combat.Message(Chains.DoneText(m.Chain, m.Stage)); break;
        case 3: _context.Combat.Message(Chains.NpcText(m.Result, m.Chain, m.Stage)); break;
        default: break;
    }
    // Comes after the model is updated, so listeners read the new state.
    Changed.Emit();
    return true;
}

bool ServerEventsFeature::OnDailyPacket(ZqOp op, ByteView body) {
    if (op != Op::daily_state || body.empty()) return false;
    INetLog& log = _context.App.Log;
    ZqDaily::StateMsg m;
    // As with the chains, an unreadable state is consumed without a message or a repaint.
    if (!Daily.OnState(body, m)) {
        log.Warning("daily", "{0} malformed ({1} B)", Op::daily_state, body.size());
        return true;
    }
    log.Info("daily", "{0} ver {1} event {2} result {3} task {4} enabled {5} bonus {6} coin {7} points {8} reset {9}s",
             Op::daily_state, int(m.Ver), int(m.Event), int(m.Result), int(m.Task), m.Enabled ? "True" : "False",
             int(m.Bonus), m.Coin, Daily.Points, m.ResetIn);
    switch (m.Event) {
        case 1:
            // The credits line needs both result 0 and task 0. Any other answer to a claim gets
            // the text for its result.
            _context.Combat.Message(m.Result == 0 && m.Task == 0 ? ZqLang::F(902328, "Daily bonus: +%u credits", m.Coin)
                                                                 : ZqDaily::ResultText(m.Result));
            break;
        case 2: _context.Combat.Message(Daily.DoneOf(m.Task)); break;
        case 3: _context.Combat.Message(ZqDaily::ReplaceText(m.Result)); break;
        default: break;
    }
    Changed.Emit();
    return true;
}

bool ServerEventsFeature::QueryChains() {
    // With a last query at 10.0, a call at 11.5 is refused and one at 12.0 goes through.
    if (!Chains.Known || Now() - _chain.LastQuery < QueryGap) return false;
    // The time is noted before the send, so a failed send also has to wait out the gap.
    _chain.LastQuery = Now();
    return Send(Op::chain_query, ZqChain::QueryBody());
}

// False can mean an unknown model, a closed gate, arguments that give no body, or a failed send.
bool ServerEventsFeature::ClaimChain(int chain, int stage) {
    if (!Chains.Known || Now() - _chain.LastClaim < ClaimGap) return false;
    const Bytes body = ZqChain::ClaimBody(chain, stage);
    // An empty body is turned away before the gate is touched, so the next valid claim need not
    // wait.
    if (body.empty()) return false;
    _chain.LastClaim = Now();
    _context.App.Log.Info("chain", "{0} claim chain {1} stage {2}", Op::chain_claim, chain, stage);
    return Send(Op::chain_claim, body);
}

// Shares its gate with ClaimChain: a claim at 10.0 also holds back an NPC request at 10.4.
bool ServerEventsFeature::ChainNpc(int chain, int stage, int npc) {
    if (!Chains.Known || Now() - _chain.LastClaim < ClaimGap) return false;
    const Bytes body = ZqChain::NpcBody(chain, stage, npc);
    if (body.empty()) return false;
    _chain.LastClaim = Now();
    _context.App.Log.Info("chain", "{0} chain {1} stage {2} npc {3}", Op::chain_npc, chain, stage, npc);
    return Send(Op::chain_npc, body);
}

// The NPC is matched by its store index; without an NPC there are no lines.
std::vector<ZqChain::NpcLine> ServerEventsFeature::ChainNpcLines(const WorldEntity* npc) const {
    if (!npc) return {};
    return Chains.NpcLines(npc->StoreIndex);
}

// The daily gate is separate from the chain's, so a menu can query both in the same moment.
bool ServerEventsFeature::QueryDaily() {
    if (!Daily.Known || Now() - _daily.LastQuery < QueryGap) return false;
    _daily.LastQuery = Now();
    return Send(Op::daily_query, ZqDaily::QueryBody());
}

// Follows the order of ClaimChain: gate, body, time, send. A slot that yields no body does not use
// up the gap.
bool ServerEventsFeature::ClaimDaily(int slot) {
    if (!Daily.Known || Now() - _daily.LastClaim < ClaimGap) return false;
    const Bytes body = ZqDaily::ClaimBody(slot);
    if (body.empty()) return false;
    _daily.LastClaim = Now();
    _context.App.Log.Info("daily", "{0} claim slot {1}", Op::daily_claim, slot);
    return Send(Op::daily_claim, body);
}

bool ServerEventsFeature::ReplaceDaily(int slot) {
    // Replacing also needs the model's grid, and it shares the claim gate, so a claim and a
    // replacement cannot follow each other within half a second.
    if (!Daily.Known || !Daily.Grid() || Now() - _daily.LastClaim < ClaimGap) return false;
    const Bytes body = ZqDaily::ReplaceBody(slot);
    if (body.empty()) return false;
    _daily.LastClaim = Now();
    _context.App.Log.Info("daily", "{0} replace slot {1}", Op::daily_replace, slot);
    return Send(Op::daily_replace, body);
}

}  // namespace zq
