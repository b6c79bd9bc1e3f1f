#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "Engine/Physics/Collider.h"
#include "Engine/Scene/Scene.h"
#include "Game/Player/ZqGroundRule.h"
#include "View/Characters/ZqMotion.h"

namespace zq {

class CharacterRig;
class MeshRenderer;
class ZqFootIK;

/// The scene component of one character in the world: places it on the ground, turns it, chooses its looping
/// motion and keeps its pick box on its pose, all from delegates that the world view binds to the game state.
/// Lives on its own node under the world's "Objects" node; owns its model and placeholder below it.
class CharacterView final : public Component {
public:
    static constexpr int PickLayer = 30;
    static constexpr float PickInterval = 0.25f;
    static constexpr float TurnSpeed = 12;

    std::function<Vec3()> ServerPos;
    std::function<float()> Yaw;
    std::function<bool()> Moving, Running, Dead, InCombat, Sitting, Flying, HoldMoveClip;
    std::function<uint8_t()> MoveDir;
    std::function<float()> DeathTime, MoveSpeed;

    float SnapDistance = 60;
    float Smoothing = 18;
    bool GroundSnap = false;
    float Height = 15.5f;
    float NameHeight = 0;
    /// The game object shown, such as the `WorldEntity`'s shared pointer.
    std::any Tag;
    float LiftFall = 25;
    /// Set while a siege kit drives the body, which then neither plants nor chooses loops.
    bool SiegeMotion = false;
    /// Whether a siege kit is on, in any phase but off; the holster keeps weapons out then.
    bool SiegeOn = false;
    /// Takes an attack while a siege kit is on; false hands it to the rig.
    std::function<bool(int part)> SiegeAttack;

    /// The ground under other entities; the map's surface query by default.
    static ZqGroundRule::Surface GroundSurface;
    /// Whether a standing character holds its spot while a one-shot plays.
    static inline bool PlantDuringOneShot = true;
    /// How much the visual ground lies above the collision ground at a server point; the map's by default.
    static std::function<float(Vec3)> VisualLift;
    /// Lowers a corpse while it vanishes; none keeps it on the ground.
    static std::function<float(CharacterView&)> CorpseSink;

    NodeHandle Model() const { return _model; }
    Handle<CharacterRig> Rig() const { return _rig; }
    bool HasModel() const { return bool(_model); }
    Handle<BoxCollider> Pick() const { return _pick; }
    float PickRadius() const;
    bool SiegeOwnsMotion() const { return SiegeMotion; }
    bool CastShadow() const { return _castShadow; }
    void SetCastShadow(bool cast);

    void SetPickSize(float height, float radius, float centerY = std::numeric_limits<float>::quiet_NaN());
    void SetPlaceholder(NodeHandle placeholder) { _placeholder = placeholder; }
    NodeHandle Placeholder() const { return _placeholder; }
    void SetModel(NodeHandle model);
    void PlaceNow();
    void Attack(int part);
    bool Attack(int height, std::function<void(int)> onEvent, bool hitStop);
    void Hit(std::optional<Vec3> from, bool heavy);
    void RefreshPick();
    void ApplyPickBox(Vec3 min, Vec3 max);
    /// Builds the pick shape from the model's pose, once per model.
    void InitPickShape();
    /// The box around the pick shape in its current pose, in the view's space; false without any point.
    bool PosePoints(Vec3& min, Vec3& max) const;
    /// The renderers below the view, in its own space.
    Bounds LocalBounds() const;
    /// The tight box of the model's vertices in their current pose, in the view's space, each vertex also added to
    /// `points` when given; false without a model or a vertex, when a caller falls back on `LocalBounds`.
    bool BodyBounds(Bounds& bounds, std::vector<Vec3>* points = nullptr) const;
    void TurnTowards(float yaw, float dt);

    /// "" the first time after a reset and when nothing changed, "down" or "up" when sitting began or ended.
    static std::string SitChange(bool& known, bool& shown, bool sitting);
    static ZqMotion LoopMotion(bool moving, bool running, bool combat, bool sitting);
    /// Spinning parts such as propellers cast no shadow.
    static bool SpinningPart(const Node& node);

    void OnAttach() override;
    void LateUpdate() override;
    int Order() const override { return int(LateOrder::ViewPlacement); }

private:
    void EnsurePick();
    void ApplyCast();
    void Place(float dt);
    void ChooseMotion(Vec3 p, float dt);

    static bool Read(const std::function<bool()>& f) { return f && f(); }

    NodeHandle _placeholder;
    NodeHandle _model;
    Handle<CharacterRig> _rig;
    Handle<ZqFootIK> _ik;
    Handle<BoxCollider> _pick;
    NodeHandle _pickNode;
    bool _placed = false;
    bool _deadShown = false;
    bool _sitKnown = false;
    bool _sitShown = false;
    bool _wasPlanted = false;
    uint8_t _moveDirShown = 0;
    Vec3 _groundPrev{0};
    bool _groundInit = false;
    float _lift = 0;
    bool _liftInit = false;
    Vec3 _liftOff{0};
    Vec3 _prevTarget{0};
    bool _hasPrevTarget = false;
    Vec3 _lastLogic{0};
    bool _hasLogic = false;
    float _groundSpeed = 0;
    float _turnTarget = std::numeric_limits<float>::quiet_NaN();
    float _turnRate = 0;
    bool _castShadow = true;
    bool _castApplied = false;
    double _pickNext = 0;
    // The pick shape: a box per bone in that bone's space, from the vertices it moves most, and the rigid meshes.
    std::vector<NodeHandle> _pickBones;
    std::vector<Vec3> _pickLo, _pickHi;
    std::vector<Handle<MeshRenderer>> _pickRigid;
    bool _pickOk = false;
};

}  // namespace zq
