#include "App/Features/SiegeFeature.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Rules/FeatureRules.h"
#include "View/World/ZqSiegeVisual.h"
#include "View/World/ZqWorldView.h"

namespace zq {

SiegeFeature::SiegeFeature(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Siege, this, &SiegeFeature::OnSiegePacket);
}

bool SiegeFeature::OnSiegePacket(ZqOp op, ByteView body) {
    const auto player = [&]() -> EntityRef {
        const uint32_t serial =
            uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
        return _context.Model.TryGet(ObjKind::Player, serial);
    };
    const auto view = [&](const EntityRef& entity) -> CharacterView* {
        ZqWorldView* world = _context.World();
        return world && entity ? world->ViewOf(entity.get()) : nullptr;
    };
    if (op == ZqOp{28, 3}) {
        if (body.size() < 9) return false;
        ++SiegeOthersOn;
        if (const EntityRef entity = player()) {
            entity->SiegeKit = body[6];
            if (CharacterView* shown = view(entity)) ZqSiegeVisual::Of(shown, true)->Deploy(body[6]);
        }
        return true;
    }
    if (op == ZqOp{28, 6}) {
        if (body.size() < 6) return false;
        ++SiegeOthersOff;
        if (const EntityRef entity = player()) {
            entity->SiegeKit = -1;
            if (CharacterView* shown = view(entity)) {
                if (const Handle<ZqSiegeVisual> siege = ZqSiegeVisual::Of(shown, false)) siege->Release();
            }
        }
        return true;
    }
    if (op == ZqOp{5, 122}) {
        const std::optional<AttackResult> attack = ZqSiegeRules::ParseAttack(body);
        if (!attack) return false;
        ++SiegeResults;
        _context.Combat.OnAttack(*attack);
        return true;
    }
    return false;
}

}  // namespace zq
