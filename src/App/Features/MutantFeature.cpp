/*
 * Passes the zone chain's two mutant packets to the event model and turns the texts it gives back
 * into chat lines, ticker notices or system messages. A state packet that can be read also renames
 * terminal monsters already in the world, while the namer registered at construction covers those
 * that appear later. Both kinds end by ticking the HUD's pills, so they follow the new state
 * without waiting for another call.
 */
#include "App/Features/MutantFeature.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
MutantFeature::MutantFeature(LoginContext& context)
    : Mutant([&clock = context.App.Clock] { return double(clock.Real); }), _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Mutant, this, &MutantFeature::OnMutantPacket);
    // The event's terminal carries its name for monsters that appear later too.
    context.Wiring += context.Model.AddMonsterNamer([this](uint16_t index, uint32_t serial) {
        return Mutant.IsTerminal(index, serial) ? std::optional(ZqMutant::TerminalName()) : std::nullopt;
    });
}

bool MutantFeature::OnMutantPacket(ZqOp op, ByteView body) {
    // An empty body is refused here and stays unconsumed, while a malformed one below is logged
    // and still consumed.
    if ((op != Op::mutant_state && op != Op::mutant_debuff) || body.empty()) return false;
    INetLog& log = _context.App.Log;
    if (op == Op::mutant_state) {
        ZqMutant::StateMsg m;
        const auto texts = Mutant.OnState(body, m);
        if (!texts) {
            log.Warning("mutant", "{0} malformed ({1} B)", Op::mutant_state, body.size());
            return true;
        }
        log.Info("mutant",
                 "{0} event {1} phase {2} race {3} wave {4}/{5} terminal {6}% map {7} monster {8}/{9} seconds {10} "
                 "reward {11}",
                 Op::mutant_state, m.EventId, int(m.Phase), int(m.Race), int(m.Wave), int(m.Waves), int(m.Pct),
                 int(m.Map), m.MonIndex, m.MonSerial, m.Seconds, m.Reward);
        // LastBig is read after OnState, and one value decides for all texts of the packet.
        for (const std::string& text : *texts)
            MutantLine(text, Mutant.LastBig);
        NameMutantTerminal();
    } else {
        ZqMutant::DebuffMsg m;
        std::optional<std::string> text;
        // True until a debuff packet has been read. A malformed one returns before the flag is
        // set, so the next still counts as the login's state.
        const bool login = !_muDebuffSeen;
        if (!Mutant.OnDebuff(body, m, login, text)) {
            log.Warning("mutant", "{0} malformed ({1} B)", Op::mutant_debuff, body.size());
            return true;
        }
        _muDebuffSeen = true;
        log.Info("mutant", "{0} on {1} atk {2} def {3} left {4}s", Op::mutant_debuff, m.On ? "True" : "False",
                 m.AtkPermille, m.DefPermille, m.SecondsLeft);
        if (text) MutantLine(*text, true);
    }
    if (ZqHud* hud = _context.Hud()) hud->Pills->Tick();
    return true;
}

void MutantFeature::MutantLine(const std::string& text, bool notice) {
    if (text.empty()) return;
    CombatModel& combat = _context.Combat;
    combat.OnChat(ChatLine{.Type = 0, .SenderSerial = 0xFFFFFFFF, .Race = 255, .Text = text});
    ZqHud* hud = _context.Hud();
    // Without a HUD a notice stays in chat alone; it does not fall back to the system log.
    if (notice && hud) {
        hud->Notices->ShowNotice(text);
    } else if (!notice) {
        combat.Message(text);
    }
}

void MutantFeature::NameMutantTerminal() {
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (entity->Kind == ObjKind::Monster && Mutant.IsTerminal(entity->Index, entity->Serial))
            entity->Name = ZqMutant::TerminalName();
    }
}

}  // namespace zq
