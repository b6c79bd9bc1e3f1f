#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Scene/Node.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class Animation;
class GltfCache;

/// Builds the models of field structures (towers, traps, miners) for the world view, with a rig whose clips are
/// found by name and a build animation for one just placed. Main thread only.
namespace ZqStructures {

/// Keys of structures announced as newly created and not built yet; the controller adds, the first build takes.
inline std::set<uint64_t> Fresh;

/// The model of the structure, or none when it has no definition or file.
Task<NodeHandle> Create(GltfCache& cache, EntityRef entity, NodeHandle parent, bool created);
/// The first clip whose name holds the first key that any clip holds, case aside.
std::optional<std::string> Find(const Animation* anim, const std::vector<std::string>& keys);

}  // namespace ZqStructures
}  // namespace zq
