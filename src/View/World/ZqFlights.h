#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Base/Task.h"
#include "Engine/Render/PropertyBlock.h"
#include "Game/Combat/ZqRanged.h"
#include "View/World/FxPort.h"

namespace zq {

class CharacterView;
class Renderer;

/// What one released shot did, kept for diagnosis. Points are under the world root, in server units.
struct RangedShotInfo {
    RangedKind Kind = RangedKind::None;
    int32_t Bullet = -1;
    std::string Attacker;
    float Released = 0;
    float Arrived = -1;
    float Distance = 0;
    float Speed = 0;
    bool FromDummy = false;
    bool HitGround = false;
    Vec3 Start{0}, Aim{0};
};

/// A straight arrow or bolt that sticks in its target or in the ground, then fades. Lives on its own node, which
/// the caller makes under the world root; every position here is in that root's space. Destroys its node.
class ZqArrowFlight final : public Component {
public:
    enum : int { Flying = 0, InTarget = 1, InGround = 2 };

    std::shared_ptr<RangedShotInfo> Info;
    Handle<CharacterView> Target;
    std::function<void()> Arrived;

    Vec3 Pos{0}, Dir{0, 0, 1}, Aim{0};
    float Speed = 0;
    int State = Flying;
    float StuckAge = 0;

    static inline int FlyingCount = 0;
    static inline int StuckCount = 0;
    /// The mesh template of a mesh reference; none when unknown. The effects runtime binds it while a world plays.
    static inline Hook<Task<NodeHandle>(std::string meshRef)> MeshTemplate{"ZqArrowFlight.MeshTemplate"};

    void Init(Vec3 start, Vec3 aim, const std::string& meshRef = {}, float meshScale = 1);
    void Update() override { Step(GetScene().Time.Delta); }
    void Step(float dt);
    void OnDestroy() override;

private:
    Task<void> LoadMesh(std::string meshRef, float scale);
    void Apply(float alpha);
    void Arrive(int state);

    Vec3 _stuckLocal{0};
    Quat _stuckRot{1, 0, 0, 0};
    std::vector<Handle<Renderer>> _rs;
    PropertyBlock _mpb;
    bool _arrived = false;
};

/// A thrown weapon, rocket or missile that steers at a fixed speed towards a moving point and may carry a running
/// effect. On its own node under the world root; calls back once on arrival or after 6 s, then removes itself.
class ZqHomingFlight final : public Component {
public:
    static constexpr float MaxSeconds = 6;

    Vec3 Pos{0};
    std::function<Vec3()> TargetPoint;
    std::function<void()> Arrived;
    /// The effect carried along and its node, stopped and removed on arrival.
    FxRunPtr Carried;
    NodeHandle CarriedNode;
    std::shared_ptr<RangedShotInfo> Info;

    /// Hangs a started effect on the flight, so that it rides along at its tip; a null run carries nothing.
    void Carry(FxRunPtr run);
    bool Done() const { return _done; }
    void Update() override { Step(GetScene().Time.Delta); }
    void Step(float dt);

private:
    float _t = 0;
    bool _done = false;
};

/// Finds a named fire point on a character's main weapon or skeleton.
namespace ZqWeaponDummy {
/// The first node of that name, case aside, below the model that hangs under the main weapon ("part6") or a
/// skeleton bone ("Bip01 ..."); one under the second weapon ("part5") never counts.
NodeHandle Find(const CharacterView* view, std::string_view name);
}  // namespace ZqWeaponDummy

/// Runs an arrival callback once, logging what it throws.
void RunArrival(std::function<void()>& arrived, std::string_view what);

}  // namespace zq
