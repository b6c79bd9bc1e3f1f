/*
 * Plays the death sound for a reported death whose character has a view in the login's world, and
 * counts it here and in the shared effect hooks.
 */
#include "App/Play/DeathSounds.h"

#include "App/Core/LoginContext.h"
#include "App/Play/EffectHooks.h"
#include "Game/World/WorldModel.h"
#include "View/Effects/ZqFxProjectile.h"
#include "View/World/ZqWorldView.h"

namespace zq {

DeathSounds::DeathSounds(LoginContext& context, EffectHooks& effects) : _context(context), _effects(effects) {
    context.Wiring += context.Model.Died.Connect([this](const EntityRef& entity) {
        const ZqWorldView* world = _context.World();
        const CharacterView* view = world && entity ? world->ViewOf(entity.get()) : nullptr;
        if (!view) return;
        // Repeated calls are harmless, because only empty hooks are filled.
        _effects.InstallHooks();
        ZqFxSounds::Die(view);
        ++Played;
        ++_effects.DeathSounds;
    });
}

}  // namespace zq
