#pragma once

#include <vector>

#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"

namespace zq {

class Mesh;

/// Fine spray at the foot of the map's falls, one emitter per 20 by 20 unit column of a fall's mesh, shown in the
/// Improved look. Each emitter hangs below the chunk of its fall, so that it goes with the chunk. Part of the
/// map's water; main thread only.
class MapMist {
public:
    static constexpr size_t MostMists = 64;
    static constexpr float Column = 20;

    /// Adds the mists of one fall submesh of a renderer.
    void FallMist(Renderer& renderer, const Mesh& mesh, size_t sub, Node& chunk);
    void MistApplyMode(bool improved);
    void MistSimulate(float seconds, bool restart);
    void MistUnload();
    /// The mists still standing.
    size_t Count();

private:
    void Prune();

    std::vector<Handle<ParticleSystem>> _mists;
    MaterialPtr _mistMat;
};

}  // namespace zq
