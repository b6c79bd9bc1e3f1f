#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class CharacterView;
class Renderer;

/// Dissolves a dead monster once its death clip is over: fades the model out, sinks it 4 units into the ground and
/// tells the world model that the corpse may go 2 s later. Added on demand to the view's node by `Drive`.
class ZqCorpseVanish final : public Component {
public:
    static constexpr float AlphaPerSecond = 0.6f;
    static constexpr float SinkPerSecond = 2;
    static constexpr uint32_t MagicBase = 0x80000020;
    static constexpr int SoundBase = 276000;
    static constexpr std::array<std::string_view, 16> Materials = {"natrl", "mech", "scale", "crust", "cloth", "beam",
                                                                   "",      "",     "natrl", "mech",  "scale", "crust",
                                                                   "cloth", "beam", "",      ""};

    int Material = 0;
    /// The real time since start-up, which the world model's corpse clock runs on. Unset by design: the scene's
    /// unscaled clock stands in, and a test sets its own.
    static inline OptionalHook<float()> RealNow;
    /// Plays the dissolve script of the material at a world point, with its sound and a line in the effect log;
    /// the effects runtime binds it while a world plays, and without it the corpse fades silently.
    static inline Hook<void(ZqCorpseVanish& vanish, const std::optional<std::string>& script, Vec3 world,
                            uint32_t soundId)>
        Dissolve{"ZqCorpseVanish.Dissolve"};
    /// The point the dissolve played at, under the effect root.
    Vec3 Point{0};

    uint32_t MagicId() const { return uint32_t(Material) + MagicBase; }
    float Alpha() const;
    float Sink() const;

    /// The sink, in server units, of the view's corpse; starts the vanish once a monster lies as a corpse.
    static float Drive(CharacterView& view);
    static std::optional<std::string> ScriptOf(int material);
    static int PickMaterial(uint32_t mask, uint32_t draw);

    void Begin(CharacterView& view, const EntityRef& entity);
    void Apply();
    void LateUpdate() override { Apply(); }

private:
    struct Entry {
        Handle<Renderer> R;
        std::vector<MaterialPtr> Orig;
        std::vector<MaterialPtr> Fade;
        /// The starting materials whose colour alpha fades; none in the slots that fade by their dither.
        std::vector<MaterialPtr> Tinted;
    };

    Handle<CharacterView> _view;
    EntityRef _entity;
    double _t0 = 0;
    bool _killed = false;
    bool _hidden = false;
    std::vector<Entry> _r;
};

}  // namespace zq
