#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "Engine/Render/Renderer.h"

namespace zq {

class CharacterView;

/// Out of combat a player's held weapons are not shown: switches the marked weapon renderers, and whatever glow
/// hangs under them, off at peace and on in combat or while a siege kit is deployed. On the view's node.
class ZqPeaceHolster final : public Component {
public:
    static inline bool Enabled = true;

    bool Hidden = false;

    static void Mark(NodeHandle item, int part);
    /// The holster of a view with a model, made on first use.
    static Handle<ZqPeaceHolster> Attach(CharacterView* view);
    static bool HideHeld(bool enabled, bool hasMode, bool combat) { return enabled && hasMode && !combat; }

    bool InSiege() const;
    int GlowHidden() const { return int(_glow.size()); }
    int Count() const { return int(_items.size()); }

    void Collect(NodeHandle model);
    void LateUpdate() override { Refresh(); }
    int Order() const override;
    void Refresh();

private:
    bool ShouldHide() const;
    void Apply(bool hide);
    void HideGlow(bool hide);
    static void SetOff(Renderer& renderer, bool off);

    Handle<CharacterView> _view;
    std::vector<Handle<Renderer>> _items;
    NodeHandle _model;
    int _glowTick = 0;
    std::vector<Handle<Renderer>> _glow;
};

/// The sound of a blocked melee hit.
class ZqMeleeView {
public:
    static constexpr uint32_t BlockSound = 277093;
    static inline int Blocks = 0;
    static inline uint32_t LastBlockSound = 0;

    static uint32_t BlockSoundId(bool second) { return BlockSound + (second ? 1 : 0); }
    static void Block(const CharacterView* target);

private:
    static std::minstd_rand& Rng();
};

}  // namespace zq
