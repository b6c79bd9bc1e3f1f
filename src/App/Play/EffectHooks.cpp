/*
 * Fills the effect runtime's two static sound hooks and keeps the avatar's upgrade glow in step
 * with the worn items. InstallHooks takes a hook only where it is empty and notes that it did, and
 * the destructor clears just those. TickGlow gathers the worn items into per-slot arrays, hashes
 * them with GlowKey and applies the glow only when the model or the key differs from the last
 * time.
 */
#include "App/Play/EffectHooks.h"

#include <vector>

#include "App/Core/AppContext.h"
#include "App/Core/SessionScope.h"
#include "Game/Exchange/Step4Upgrade.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxProjectile.h"
#include "View/Effects/ZqItemGlow.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {

EffectHooks::EffectHooks(const AppContext& app, const ScopeHost& scopes) : _app(app), _scopes(scopes) {}

bool EffectHooks::Riding() const {
    return _app.Queries.Any(Query::RidingUnit);
}

EffectHooks::~EffectHooks() {
    // The runtime is process-wide and outlives this controller: leave it no hook that reaches back into it.
    if (_ownSound) ZqFx::Sound = nullptr;
    if (_ownSoundTest) ZqFx::SoundExists = nullptr;
}

void EffectHooks::InstallHooks() {
    if (!ZqFx::Sound) {
        _ownSound = true;
        ZqFx::Sound = [this](uint32_t id, Vec3 position) {
            const ZqWorldView* world = _scopes.World();
            const Handle<Camera> camera = world ? world->MainCamera() : Handle<Camera>();
            // Without a camera the sound's own position stands in for the listener, so it plays at
            // distance zero instead of being lost.
            const Vec3 listener = camera ? camera->GetNode().Position() : position;
            ZqSound::Play3D(int(id), position, listener, HearingDistance);
        };
    }
    if (!ZqFx::SoundExists) {
        _ownSoundTest = true;
        ZqFx::SoundExists = [](uint32_t id) {
            // With no sound instance there is nothing to look the id up in, and every id is
            // reported as present.
            return !ZqSound::Instance || ZqSound::Instance->FileOf(int(id)).has_value();
        };
    }
}

uint64_t EffectHooks::GlowKey(const Parts& parts, const Levels& levels) {
    // The rank fills the low byte and the part index the bits above it, so index 2 at rank 3
    // enters as 2 * 256 | 3 = 515. Each slot is mixed in as one value, not byte by byte, and the
    // slot order counts.
    uint64_t key = 0xcbf29ce484222325ull;
    for (int i = 0; i < Slots; ++i)
        key = (key ^ (uint64_t{parts[i]} * 256 | levels[i])) * 0x100000001b3ull;
    return key;
}

void EffectHooks::TickGlow() {
    const ZqWorldView* world = _scopes.World();
    const SessionScope* login = _scopes.Login();
    const Handle<CharacterView> avatar = world ? world->Avatar() : Handle<CharacterView>();
    if (!avatar || !avatar->Model() || !login) return;
    if (Riding()) {
        // Applied again once the avatar is back on foot.
        _glowModel = 0;
        return;
    }
    Parts parts;
    // 0xFFFF marks a slot with nothing worn, which keeps it distinct from a worn part with index
    // 0.
    parts.fill(0xFFFF);
    Levels levels{};
    login->Step3.Items.ForEach([&](const HeldItem& item) {
        const int table = int(item->Table);
        // The table number doubles as the slot index of both arrays, so worn items of table 8 and
        // up must be dropped here.
        if (item->Storage != StorageCode::Worn || table < 0 || table >= Slots) return;
        parts[table] = item->Index;
        levels[table] = uint8_t(Step4Upgrade::Rank(item->Upt));
    });
    const uint64_t key = GlowKey(parts, levels);
    const NodeHandle model = avatar->Model();
    // A rebuilt model needs the glow again even when the worn items are the same, hence both
    // comparisons.
    if (model.Id() == _glowModel && key == _glowKey) return;
    _glowModel = model.Id();
    _glowKey = key;
    const std::vector<uint8_t> ranks(levels.begin(), levels.end());
    GlowsApplied += ZqItemGlow::ApplyEquipment(model, parts, &ranks, true);
}

}  // namespace zq
