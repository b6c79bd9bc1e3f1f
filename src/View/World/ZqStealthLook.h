#pragma once

#include <map>
#include <vector>

#include "Engine/Render/Material.h"
#include "Engine/Scene/Scene.h"
#include "Game/World/WorldEntity.h"
#include "View/Characters/ZqMotion.h"

namespace zq {

class Renderer;

/// How a stealthed character is drawn: half transparent, or not at all. On the view's node while the look is not
/// normal; hiding goes through the model's hide reasons, so a fade-in or a holster cannot show it by mistake.
class ZqStealthLook final : public Component {
public:
    static inline int Applied = 0;
    static inline int Restored = 0;

    StealthLook Look() const { return _look; }

    /// Gives the view's node the look, adding or dropping the component as needed.
    static void Set(Component& view, StealthLook look);
    void Apply(StealthLook look);

    void LateUpdate() override { Enforce(); }
    int Order() const override { return int(LateOrder::HolsterAndStealth); }
    void OnDestroy() override { Restore(); }

private:
    void Enforce();
    void Restore();
    void Tint(Renderer& renderer);

    StealthLook _look = StealthLook::Normal;
    std::vector<Handle<Renderer>> _tinted;
    /// Translucent copy -> its source.
    std::map<const Material*, MaterialPtr> _origOf;
};

}  // namespace zq
