/*
 * Applies the server's reports about other players' siege kits to the world model and, where the
 * player is drawn, to its visual. Attack results are parsed here and passed to the combat model. A
 * body that cannot be parsed returns false and changes no counter.
 */
#include "App/Features/SiegeFeature.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"
#include "View/World/ZqSiegeVisual.h"
#include "View/World/ZqWorldView.h"

namespace zq {

SiegeFeature::SiegeFeature(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Siege, this, &SiegeFeature::OnSiegePacket);
}

bool SiegeFeature::OnSiegePacket(ZqOp op, ByteView body) {
    // The result is null without a world, an entity or a view, so the callers change the model
    // first and treat the visual as optional.
    const auto view = [&](const EntityRef& entity) -> CharacterView* {
        ZqWorldView* world = _context.World();
        return world && entity ? world->ViewOf(entity.get()) : nullptr;
    };
    uint32_t serial = 0;
    int32_t kitIndex = -1;
    if (op == Op::transform_siege_mode_other_inform) {
        if (!ZqSiegeState::ParseOtherOn(body, serial, kitIndex)) return false;
        ++SiegeOthersOn;
        if (const EntityRef entity = _context.Model.TryGet(ObjKind::Player, serial)) {
            // The kit is kept on the entity even when nothing is drawn. An unknown player still
            // counts as a handled message.
            entity->SiegeKit = kitIndex;
            if (CharacterView* shown = view(entity)) ZqSiegeVisual::Of(shown, true)->Deploy(kitIndex);
        }
        return true;
    }
    if (op == Op::release_siege_mode_other_inform) {
        if (!ZqSiegeState::ParseOtherOff(body, serial)) return false;
        ++SiegeOthersOff;
        if (const EntityRef entity = _context.Model.TryGet(ObjKind::Player, serial)) {
            entity->SiegeKit = -1;
            if (CharacterView* shown = view(entity)) {
                // Asked with false, the lookup may give an empty handle, and then there is nothing
                // to fold away.
                if (const Handle<ZqSiegeVisual> siege = ZqSiegeVisual::Of(shown, false)) siege->Release();
            }
        }
        return true;
    }
    if (op == Op::attack_siege_result) {
        const std::optional<AttackResult> attack = ZqSiegeRules::ParseAttack(body);
        if (!attack) return false;
        ++SiegeResults;
        _context.Combat.OnAttack(*attack);
        return true;
    }
    return false;
}

}  // namespace zq
