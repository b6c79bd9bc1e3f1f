#pragma once

#include <memory>

#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Component.h"
#include "View/Characters/ZqHeldItemMark.h"
#include "View/Effects/ZqFxRecords.h"

namespace zq {

/// Marks an object made by the item glow with the equipment part it belongs to; removing a slot's glow finds it so.
class ZqGlowTag final : public Component {
public:
    int Part = -1;
};

/// Emits an item's glow particles at the rhythm of their definition, and not while the item it decorates is hidden.
class ZqGlowParticles final : public Component {
public:
    std::shared_ptr<const ParticleDef> Def;
    float Bright = 1;
    float Size = 1;

    /// The renderer of the held item above a node, through the nearest mark, or none.
    static Handle<Renderer> HeldAbove(const Node& node);
    void Emit(double now);
    void Update() override;

private:
    double _next = 0;
    Handle<Renderer> _held;
    bool _heldLooked = false;
};

}  // namespace zq
