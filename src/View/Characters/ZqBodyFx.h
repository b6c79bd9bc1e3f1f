#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Geometry.h"
#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqPhysicsFx.h"
#include "View/Characters/ZqSpringChain.h"

namespace zq {

class CharacterView;

/// A rotation laid over the animated local rotation of one bone, so that it can be taken off again. It notices when
/// the animation left the bone alone this frame and starts from the animated pose, not from its own last write.
struct BoneAdd {
    NodeHandle Bone;
    Quat Written = NoRotation;
    Quat Anim = NoRotation;
    bool Has = false;

    void Begin(NodeHandle bone);
    void End();
    void Restore();
};

/// The cosmetic physics of one character: a damped hit flinch of spine and head, the settling fall of a corpse that
/// its death pose leaves in the air, and the spring chains of hair, skirts, tails and cloaks, laid over the animated
/// pose; it also throws the splashes of wading. Lives on the model object, added by
/// `ZqPhysicsFx::ModelReady`, stepped by the physics runner; everything it wrote is put back when it is disabled or
/// physics is switched off.
class ZqBodyFx final : public Component {
public:
    static constexpr int MaxChains = 12;
    static constexpr int MaxBones = 40;
    static constexpr int MaxFull = 12;
    static constexpr float FlinchOmega = 16;
    static constexpr float FlinchZeta = 0.45f;

    /// The enabled bodies in the order of enabling.
    static inline std::vector<ZqBodyFx*> All;
    /// Bodies farther than this from the camera are not simulated at Full; the runner sets it every frame.
    static inline float FullLimit = std::numeric_limits<float>::max();
    /// The camera's planes, or none for no culling; set by the runner.
    static inline std::optional<Frustum> Frustum;

    Handle<CharacterView> View;

    void OnEnable() override;
    void OnDisable() override;

    void Step(PhysicsLevel level, Vec3 cameraPosition, float dt, double clock, int frame);
    /// A hit: `from` is the attacker's world position, none to lean the body backwards.
    void Flinch(std::optional<Vec3> from, bool heavy);
    void RestoreAll();

    ClothLod Lod() const { return _lod; }
    float CameraDistance() const { return _cameraDistance; }
    float Speed() const { return _speed; }
    float Scale() const;
    bool IsPlayer() const;
    int ChainCount() const { return int(_chains.size()); }
    const std::vector<ZqSpringChain>& Chains() const { return _chains; }
    const BodyCapsules& Capsules() const { return _capsules; }
    float FlinchAngle() const { return _angle; }
    float FlinchVelocity() const { return _vel; }
    bool Falling() const { return _deathState == 2; }
    int DeathState() const { return _deathState; }
    float FallOffset() const { return _fallOffset; }
    float Tilt() const { return _tilt; }
    bool InWater() const { return _inWater; }
    /// How far the lowest point of the posed model lies above the view's origin, in view units.
    float MeasureGap() const;
    static bool MidAir(float gap, float height) { return std::max(2.0f, 0.12f * height) < gap; }
    /// Forgets the measured gaps; for tests.
    static void ClearGapCache() { _gaps.clear(); }

private:
    void Build();
    void StepChains(float dt, int frame, bool avatar);
    void RestoreChains();
    bool Visible() const;
    void StepFlinch(float dt);
    void StepDeath(float dt);
    void ResetDeath();
    void TrackSpeed(float dt);
    void StepWater(PhysicsLevel level, double clock);
    bool FlinchActive() const { return std::abs(_angle) > 0.0001f || std::abs(_vel) > 0.001f; }

    static inline std::unordered_map<std::string, float> _gaps;

    bool _built = false;
    std::vector<ZqSpringChain> _chains;
    BodyCapsules _capsules;
    bool _chainsOn = false;
    float _pending = 0;
    ClothLod _lod = ClothLod::None;
    float _cameraDistance = 0;
    float _speed = 0;
    Vec3 _lastPosition{0};
    bool _lastKnown = false;
    NodeHandle _spine, _head;
    float _angle = 0, _vel = 0;
    Vec3 _axisLocal{0};
    BoneAdd _spineAdd, _headAdd;
    int _deathState = 0;
    float _deathTimer = 0, _clipLength = 0, _gap = 0, _fallOffset = 0, _fallSpeed = 0, _tilt = 0;
    Vec3 _tiltAxis{1, 0, 0};
    double _nextProbe = 0, _nextSplash = 0;
    bool _inWater = false;
    float _surface = 0;
};

}  // namespace zq
