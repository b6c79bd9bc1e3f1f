#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Scene/Node.h"
#include "View/Assets/Ground/ZqGroundModels.h"

namespace zq {

class GltfCache;
class ZqGroundItemTag;

/// Puts a dropped item's model under its root and seats it on the ground: its own glb laid flat (or upright), or a
/// generated loot model; fits the pick box, adds a contact shadow and tints the item under the pointer. Lengths
/// are in the root's local units. Main thread.
namespace ZqGroundVisual {

inline constexpr float GroundSink = 0.4f;
inline constexpr float ProceduralSink = 0.06f;
inline constexpr std::string_view ContactShadowName = "contact shadow";
inline constexpr float IconSize = 5;
inline constexpr float IconLift = 0.15f;

/// Loads a model under a new child "ground pose" of the root, named "ground model", with its animations stopped;
/// none when it could not be loaded or the root went meanwhile, and then nothing of it is left.
Task<NodeHandle> LoadPosed(GltfCache* cache, NodeHandle root, std::string glb);
/// Shows the item with its own glb; none when it could not be shown, and the caller falls back on `Procedural`.
Task<NodeHandle> Glb(GltfCache* cache, NodeHandle root, Handle<ZqGroundItemTag> tag, GroundModelChoice ch, float yaw,
                     Color glow);
NodeHandle Procedural(NodeHandle root, Handle<ZqGroundItemTag> tag, const std::string& model, float size, Color tint,
                      Color glow, float yaw);
/// Seats a loaded model that lies under `pose`; throws "no mesh bounds" for a model without a usable mesh.
void PoseModel(NodeHandle root, Handle<ZqGroundItemTag> tag, NodeHandle pose, NodeHandle vis,
               const std::optional<std::string>& kind, float yaw, const std::optional<std::string>& cacheKey);
void FitPick(NodeHandle root, Handle<ZqGroundItemTag> tag, const Bounds& placed);
void AddContactShadow(NodeHandle root, float sx, float sz, float alpha);
void Tint(Handle<ZqGroundItemTag> tag, Color c);

std::optional<std::vector<Vec3>> Points(NodeHandle root, NodeHandle vis);
void Settle(NodeHandle root, NodeHandle vis, float bottom);
std::optional<Bounds> LocalBounds(NodeHandle root, NodeHandle vis);
SpritePtr BlobSprite();
/// How many flat poses were worked out rather than taken from the cache; for tests.
int PosesComputed();

}  // namespace ZqGroundVisual
}  // namespace zq
