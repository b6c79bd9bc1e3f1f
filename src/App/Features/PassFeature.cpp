/*
 * Feeds the battle pass model from two zone messages and sends the query and the claims. A state
 * message can lead straight to a query when the model needs its reward table, whose parts come in
 * through the same handler. Well-formed messages end in Changed, and the times of the last
 * requests live in MenuMemory, outside this object.
 */
#include "App/Features/PassFeature.h"

#include "App/Core/LoginContext.h"
#include "Base/Format.h"
#include "Game/Combat/CombatModel.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {

// Pass is initialised before _context, so its clock may be called only after construction, when
// Now() has a bound reference to read.
PassFeature::PassFeature(LoginContext& context, MenuMemory& memory)
    : Pass([this] { return Now(); }),
      SendFrame([&context](const Bytes& frame) { return context.Send(frame); }),
      _context(context),
      _gates(memory.Pass),
      _lastTableAsk(memory.PassLastTableAsk) {
    context.Wiring += context.App.Router.Add(ZoneRank::Pass, this, &PassFeature::OnPassPacket);
}

double PassFeature::Now() const {
    return double(_context.App.Clock.Real);
}

int PassFeature::PassClaimable() const {
    return Pass.Claimable(int(_context.Combat.Level));
}

bool PassFeature::QueryPass() {
    if (!Pass.Known || Now() - _gates.LastQuery < QueryGap) return false;
    // Stamped before the send, so a failed send uses up the gap too: after a query at 100.0 the
    // next one passes at 102.0.
    _gates.LastQuery = Now();
    return SendFrame(ZqWire::Build(Op::pass_query, ZqPass::QueryBody(Pass.HaveHash())));
}

bool PassFeature::ClaimPass(uint8_t branch, int level, uint32_t season) {
    if (!Pass.Known || Now() - _gates.LastClaim < ClaimGap) return false;
    const Bytes body = ZqPass::ClaimBody(branch, level, season);
    // A claim that yields no body is dropped before the gate is stamped, so it does not hold back
    // the next one.
    if (body.empty()) return false;
    _gates.LastClaim = Now();
    _context.App.Log.Info("pass", "{0} claim branch {1} level {2} season {3}", Op::pass_claim, int(branch),
                          branch >= ZqPass::BranchTicket ? 0 : level, season);
    return SendFrame(ZqWire::Build(Op::pass_claim, body));
}

bool PassFeature::OnPassPacket(ZqOp op, ByteView body) {
    if ((op != Op::pass_state && op != Op::pass_rewards) || body.empty()) return false;
    INetLog& log = _context.App.Log;
    if (op == Op::pass_state) {
        ZqPass::StateMsg m;
        // A malformed message still counts as consumed, but shows no text, asks for no table and
        // does not raise Changed.
        if (!Pass.OnState(body, m)) {
            log.Warning("pass", "{0} malformed ({1} B)", Op::pass_state, body.size());
            return true;
        }
        log.Info("pass",
                 Format("{0} event {1} result {2} branch {3} level {4} enabled {5} ", Op::pass_state, int(m.Event),
                        int(m.Result), int(m.Branch), int(m.Level), m.Enabled ? "True" : "False") +
                     Format("mode {0} premium {1} season {2} pts {3} prev {4} hash {5:x8}", int(m.PremiumMode),
                            m.Premium ? "True" : "False", m.S[0].Id, Pass.Current.Points, m.S[1].Id, m.RewardHash));
        CombatModel& combat = _context.Combat;
        switch (m.Event) {
            case 1: combat.Message(ZqPass::ClaimText(m.Result, m.Branch)); break;
            case 2: combat.Message(ZqPass::LevelText(m.Level)); break;
            case 3: combat.Message(ZqPass::TicketText(m.Result)); break;
            default: break;
        }
        if (Pass.NeedTable() && Now() - _lastTableAsk >= TableGap) {
            // QueryPass applies its own two-second gap as well; this stamp is taken whether or not
            // the query goes out.
            _lastTableAsk = Now();
            QueryPass();
        }
    } else {
        ZqPass::RewardsMsg m;
        if (!Pass.OnRewards(body, m)) {
            log.Warning("pass", "{0} malformed ({1} B)", Op::pass_rewards, body.size());
            return true;
        }
        // Part counts from zero, so part 0 of 3 is logged as 1/3.
        log.Info("pass", "{0} season {1} hash {2:x8} part {3}/{4} n {5}", Op::pass_rewards, m.Season, m.Hash,
                 int(m.Part) + 1, int(m.Parts), int(m.N));
    }
    Changed.Emit();
    return true;
}

}  // namespace zq
