#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "Base/Signal.h"

namespace zq {

struct AppContext;
class ScopeHost;

/// Where the effect runtime meets the controller: the sound hooks that effects play through and the upgrade glow of
/// the avatar's worn items, from the sound tick. Lives as long as the controller and takes its hooks out of the
/// runtime when it goes. Each login's death sounds are a feature of that login, and the sound tick is the world
/// sound's, a feature of each map entry.
class EffectHooks {
public:
    static constexpr float HearingDistance = 800;
    static constexpr int Slots = 8;
    using Parts = std::array<uint16_t, Slots>;
    using Levels = std::array<uint8_t, Slots>;

    EffectHooks(const AppContext& app, const ScopeHost& scopes);
    EffectHooks(const EffectHooks&) = delete;
    EffectHooks& operator=(const EffectHooks&) = delete;
    ~EffectHooks();

    /// Puts the sound hooks into the effect runtime where it has none yet.
    void InstallHooks();
    /// Applies the glow of the worn items when they or the avatar's model changed; nothing while riding.
    void TickGlow();

    /// The key of a set of worn parts and their upgrade ranks: 64-bit FNV-1a over index x 256 + rank per slot.
    static uint64_t GlowKey(const Parts& parts, const Levels& levels);

    /// Whether the own character rides a battle unit, as the current login's units answer it; false without one.
    bool Riding() const;
    int GlowsApplied = 0;
    /// Over the whole run; each login's feature counts here.
    int DeathSounds = 0;

private:
    const AppContext& _app;
    const ScopeHost& _scopes;
    // Which hooks are this controller's own; only those leave with it.
    bool _ownSound = false;
    bool _ownSoundTest = false;
    uint64_t _glowModel = 0;
    uint64_t _glowKey = 0;
};

}  // namespace zq
