#pragma once

#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Base/Random.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Scene/Node.h"

namespace zq {

class Camera;
class CharacterView;

/// The signs of cold around the characters near the camera in a winter map: footprints that each step lays on
/// the ground and that fade, and puffs of breath before the head of those that stand still. Owned by the map's
/// environment; the footprint mesh and the breath live under the map's root. The characters it looks at are
/// handed to it as their views come and go, so a scan never walks the scene. Main thread.
class MapWinter {
public:
    /// One footprint, in world space.
    struct Print {
        Vec3 Pos{0};
        Vec3 Normal{0, 1, 0};
        /// The horizontal unit direction of the step.
        Vec3 Fwd{0, 0, 1};
        float Time = 0;
        bool Left = false;
    };

    /// What the scan keeps of one character between scans.
    struct Walker {
        Vec3 Last{0};
        Vec3 Prev{0};
        float PrevTime = 0;
        float Speed = 0;
        bool Left = false;
        float NextBreath = 0;
        NodeHandle Head;
        bool HeadSearched = false;
    };

    static constexpr float PrintLife = 25;
    static constexpr size_t MaxPrints = 700;
    static constexpr float ScanInterval = 0.15f;

    /// The game time in seconds; replaceable for tests.
    std::function<float()> Clock;

    /// Looks at this character from the next scan on, until it is untracked or destroyed. Characters live longer
    /// than a map, so the list outlasts `WinterUnload`.
    void Track(CharacterView& view);
    /// Forgets the character and what the scan kept of it.
    void Untrack(const CharacterView& view);
    size_t Tracked() const { return _views.size(); }

    /// Once a frame. Off (or without a camera) it hides the prints and the breath and keeps them.
    void WinterUpdate(const Camera* cam, bool on, NodeHandle root);
    /// The first node under `root`, inactive ones too, whose name ends in " Head".
    static NodeHandle FindHead(Node& root);
    /// One puff at `at`, blown along the level part of `fwd`.
    void Breath(Vec3 at, Vec3 fwd);
    /// Rebuilds the one mesh of all prints for the time `now`.
    void BuildPrints(float now);
    /// Forgets prints and walkers and frees the mesh, its object and the breath.
    void WinterUnload();

    const std::deque<Print>& Prints() const { return _prints; }
    size_t Walkers() const { return _walkers.size(); }
    NodeHandle PrintObject() const { return _printGo; }
    const MeshPtr& PrintMesh() const { return _printMesh; }
    Handle<ParticleSystem> BreathSystem() const { return _breath; }

private:
    float Now() const;
    void Visit(CharacterView& view, Vec3 c, float now);
    void Step(Walker& walker, Vec3 p, float now);

    std::deque<Print> _prints;
    std::vector<Handle<CharacterView>> _views;
    std::unordered_map<uint64_t, Walker> _walkers;
    std::unordered_map<uint64_t, Handle<CharacterView>> _walkerViews;
    std::vector<uint64_t> _deadWalkers;
    NodeHandle _root;
    NodeHandle _printGo;
    MeshPtr _printMesh;
    NodeHandle _breathGo;
    Handle<ParticleSystem> _breath;
    float _nextScan = 0;
    Random _random{0x5EED};
};

}  // namespace zq
