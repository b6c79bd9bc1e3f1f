#pragma once

#include <functional>
#include <limits>

#include "Engine/Core/Math.h"
#include "Engine/Physics/RaycastHit.h"

namespace zq {

/// Keeps the camera boom out of walls and the ground: how far a boom is free, whether the camera is hidden from
/// its focus, and the pull-in and slow recovery of the boom. Scene units. Main thread only.
namespace ZqCameraCollision {

using Skip = std::function<bool(const RaycastHit&)>;

/// Every layer but 28, 29 and 30, the last being the pick boxes of characters and items.
inline constexpr LayerMask Mask = 0x8FFFFFFF;
/// What the boom keeps out of: the layers of `Mask` and the large placed objects of a map (layer 28), such as the
/// trees, whose crowns would otherwise fill the screen or stand whole between the camera and the player. The focus and
/// the sky camera still pass through them.
inline constexpr LayerMask BoomMask = Mask | (1u << 28);
/// The large placed objects pull the boom in no nearer than this, the camera's shortest boom: nearer, the camera
/// would stand inside the character, who is then left out of the picture, which is worse than the leaves or the bole
/// that it keeps out of. Below it the boom passes through them, as the focus does; walls still pull it in all the way.
inline constexpr float PlacedFloor = 1.0f;
/// The share of the wanted boom down to which the boom comes in to keep her seen whole.
inline constexpr float SeenShare = 0.25f;
inline constexpr float Radius = 0.2f;
inline constexpr float HoldSeconds = 0.4f;
inline constexpr float OutRate = 3;
inline constexpr float MaxOutSpeed = 10;
inline constexpr float InRate = 12;
inline constexpr float NoCollisionBelow = 0.2f;
inline constexpr float HiddenDepth = 0.15f;
inline bool SnapWhenHidden = true;

struct State {
    float Cur = 0;
    float Hold = 0;
    bool Pulled = false;
    /// How far the last step found the boom free, and the sphere it swept to find it (smaller than `Radius` where
    /// the focus itself stands that close to something).
    float Free = 0;
    float Swept = Radius;
};

float Clearance(Vec3 from, Vec3 dir, float max, float radius, LayerMask mask, const Skip& skip, float* swept = nullptr);
/// How far a sphere of radius `swept`, the one that fits at `from` of a full `radius`, and a ray along `dir` go before
/// they meet something on `mask`: the free length that `Clearance` gives once it has fitted the sphere.
float SweptReach(Vec3 from, Vec3 dir, float max, float swept, float radius, LayerMask mask, const Skip& skip);
/// How far a sphere of `radius` moves from `from` along `dir`, at most `max`, before it meets something on the mask.
float Reach(Vec3 from, Vec3 dir, float max, float radius, LayerMask mask, const Skip& skip);
/// How far the boom is free of what it keeps out of: of walls all the way, of the large placed objects down to
/// `PlacedFloor`; `swept` as `Clearance` gives it.
float Free(Vec3 focus, Vec3 back, float max, const Skip& skip, float* swept = nullptr);
/// `Free` for a probe of radius `swept` that is known to fit at the focus: how far a boom turned another way would
/// stand, measured as the boom itself is.
float SweptFree(Vec3 focus, Vec3 back, float max, float swept, const Skip& skip);
bool Hidden(Vec3 focus, Vec3 back, float dist, const Skip& skip);
/// The longest boom, at most `want`, from which the camera still sees the point `from` (low on the character), where
/// the focus above it may be seen over a counter, an awning or a crown that hides everything below; `want` itself
/// where no boom down to `SeenShare` of it, and to `PlacedFloor`, sees the point.
float Seen(Vec3 from, Vec3 focus, Vec3 back, float want, const Skip& skip);
/// `seen` is the longest boom from which the character is seen whole (`Seen`); the boom keeps within it as it keeps
/// out of what stands behind.
void Step(State& state, const Skip& skip, Vec3 focus, Vec3 back, float want, float k, float dt,
          float seen = std::numeric_limits<float>::infinity());

}  // namespace ZqCameraCollision
}  // namespace zq
