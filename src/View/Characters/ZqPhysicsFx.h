#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

#include "Base/Signal.h"
#include "Engine/Core/Math.h"
#include "Engine/Scene/Scene.h"

namespace zq {

class CharacterView;
class MapView;

enum class PhysicsLevel : int { Off = 0, Low = 1, High = 2 };
/// How much simulation a body gets in one frame.
enum class ClothLod : int { None = 0, Reduced = 1, Full = 2 };

/// The process-wide switchboard of the cosmetic physics: the stored level, the ranges in scene units, and the frame
/// statistics that the physics bench reads. Main thread only.
class ZqPhysicsFx {
public:
    static constexpr std::string_view PrefKey = "zq.physics";
    static constexpr float FullRange = 15;
    static constexpr float LowRange = 20;
    static constexpr float SplashRange = 35;
    static constexpr float MaxRange = 40;
    static constexpr size_t FrameRing = 600;

    static inline int Bodies = 0, ChainsActive = 0, BonesSimulated = 0, Interactors = 0;
    static inline int Drops = 0, Splashes = 0, Sparks = 0, Falls = 0, LeavesSettled = 0, Flinches = 0;

    /// After the level changed.
    static Signal<> Changed;

    /// The world view in charge, and its own avatar; the world view sets both while it lives.
    static inline const void* World = nullptr;
    static inline std::function<Handle<CharacterView>()> AvatarView;
    /// The map of the world view, for the water and the ground under bodies and leaves.
    static inline std::function<MapView*()> MapOf;

    /// A character's model object was installed: it gets its body, at every level, so that raising the level
    /// later finds one.
    static void ModelReady(CharacterView* view);
    /// The scene object of a ground item was made: unless physics is off, it may tumble in.
    static void GroundItemCreated(NodeHandle root);
    /// A hit shown on `view`; `from` is the attacker's world position.
    static void Hit(CharacterView* view, std::optional<Vec3> from, bool heavy);
    /// The registered body nearest to `world` within `maxM`, heights counting half.
    static Handle<CharacterView> NearestView(Vec3 world, float maxM);

    /// The level; the first read loads it from the saved settings.
    static PhysicsLevel Level();
    static void Set(PhysicsLevel level, bool save);
    /// Off, Low, High, Off..., saved; answers the new level.
    static PhysicsLevel Cycle();
    static std::string_view Name(PhysicsLevel level);
    static ClothLod ClothLodFor(PhysicsLevel level, float distM, bool avatar);
    static int MaxInteractors(PhysicsLevel level);

    static void RecordFrame(float ms);
    static void ResetStats();
    /// (mean, 95th percentile, largest, samples) of the recorded frame times, in milliseconds.
    static std::tuple<float, float, float, int> Stats();
    /// Forgets the level, so that the next read loads it again; for tests.
    static void ResetForTests();

private:
    static inline PhysicsLevel _level = PhysicsLevel::High;
    static inline bool _loaded = false;
    static inline std::array<float, FrameRing> _frames{};
    static inline int _count = 0;
    static inline int _head = 0;
};

}  // namespace zq
