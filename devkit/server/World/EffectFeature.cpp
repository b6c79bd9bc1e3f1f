/*
 * Keeps each connection's lasting effects in _effects and tells the bearer and its party mates of
 * gains and losses. Add and Remove change the list at a caller's word; Tick ends what has run out
 * or sits on a dead bearer. Both ways of losing an effect go through Told, but only Tick calls the
 * Ended handlers. PartyFeature reads the same list through EffectsOf.
 */
#include "server/World/EffectFeature.h"

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/PartyRecords.h"

namespace zq {
EffectFeature::EffectFeature(ServerContext& context, PartyFeature& party)
    : _context(context), _party(party), _clients(*context.Clients) {
    party.EffectsOf = [this](const ZoneClient& member) {
        std::vector<std::pair<uint16_t, uint8_t>> effects;
        for (const Active& effect : On(member))
            effects.emplace_back(effect.Code, effect.Level);
        return effects;
    };
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    context.ClosedHandlers.push_back([this](Peer& peer) { _effects.erase(peer.Id); });
}

void EffectFeature::Add(ZoneClient& bearer, uint16_t code, uint8_t level, int64_t durationMs) {
    std::vector<Active>& effects = _effects[bearer.Link.Id];
    // A repeated effect drops the old entry without a removal message, so the bearer hears of one
    // gain with a new time, and a code is never on the list twice.
    std::erase_if(effects, [&](const Active& effect) { return effect.Code == code; });
    effects.push_back({.Code = code, .Level = level, .EndMs = _context.NowMs() + durationMs});
    // Time is rounded up to whole seconds, so 1500 ms is sent as 2 and 1 ms as 1, not 0; the
    // field's 16 bits cap it at 65535. EndMs keeps the exact time.
    bearer.Link.Send(_effect_add_inform_zocl{
        .byLv = level,
        .wEffectCode = code,
        .wDurSec = static_cast<uint16_t>(std::clamp<int64_t>((durationMs + 999) / 1000, 0, 65535)),
    });
    ToMates(bearer, true, code, level);
    ++Added;
}

void EffectFeature::Remove(ZoneClient& bearer, uint16_t code) {
    const auto found = _effects.find(bearer.Link.Id);
    if (found == _effects.end()) return;
    if (std::erase_if(found->second, [&](const Active& effect) { return effect.Code == code; }) > 0) Told(bearer, code);
}

const std::vector<EffectFeature::Active>& EffectFeature::On(const ZoneClient& bearer) const {
    // One shared empty list lets a reference be returned for a bearer without effects, without
    // adding an entry.
    static const std::vector<Active> none;
    const auto found = _effects.find(bearer.Link.Id);
    return found == _effects.end() ? none : found->second;
}

void EffectFeature::Told(ZoneClient& bearer, uint16_t code) {
    bearer.Link.Send(_effect_remove_inform_zocl{.wEffectCode = code, .dwPlayerSerial = bearer.AvatarSerial});
    ToMates(bearer, false, code, 0);
    ++Removed;
}

void EffectFeature::ToMates(const ZoneClient& bearer, bool added, uint16_t code, uint8_t level) {
    _party.ToMates(bearer.AvatarSerial, ZqWire::Build(party_member_effect_upd{.dwSerial = bearer.AvatarSerial,
                                                                              .byAlterCode = uint8_t(added ? 0 : 1),
                                                                              .wEffectCode = code,
                                                                              .byEffectLv = level}));
}

void EffectFeature::Tick(int64_t nowMs) {
    _clients.ForEach([&](ZoneClient& client) {
        const auto found = _effects.find(client.Link.Id);
        if (found == _effects.end()) return;
        // Codes are gathered first and told after the erase, since an Ended handler may call Add
        // or Remove on the list being walked.
        std::vector<uint16_t> ended;
        std::erase_if(found->second, [&](const Active& effect) {
            const bool over = client.Dead || nowMs >= effect.EndMs;
            if (over) ended.push_back(effect.Code);
            return over;
        });
        for (const uint16_t code : ended) {
            Told(client, code);
            for (const auto& end : Ended)
                end(client, code);
        }
    });
}

}  // namespace zq
