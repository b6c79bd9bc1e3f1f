#pragma once

#include <climits>
#include <functional>

#include "Base/Hook.h"
#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqMotion.h"
#include "View/World/ZqCameraCollision.h"

namespace zq {

class InputSystem;

/// The orbit rig on the main camera: late in each frame it places the camera behind and above its target at the
/// yaw, pitch and boom that the player turns and zooms, smooths the motion and the focus height, keeps the boom out
/// of walls, applies the camera modes and blends into the sky view. Scene units. Added by the world view.
class ThirdPersonCamera final : public Component {
public:
    struct FocusState {
        float Y = 0;
        float V = 0;
        Vec3 Last{0};
        bool Init = false;
    };

    NodeHandle Target;
    float MinDistance = 1;
    float MaxDistance = 25;
    float MinPitch = -89;
    float MaxPitch = 89;
    bool ReadInput = true;
    bool ApplyLens = true;
    int Mode = 1;
    int RaceSex = -1;
    bool InUnit = false;
    float Sky01 = 0;
    float SkyHeight = 0;

    static inline bool MiddleTaken = false;
    /// Whether a pixel lies over a window, where a right drag belongs to the window; the controller's pointer
    /// input binds it for as long as it lives.
    static inline Hook<bool(Vec2)> OverGui{"ThirdPersonCamera.OverGui"};
    static inline bool SmoothFocusY = true;
    static inline float FocusSmoothTime = 0.1f;
    static inline float FocusMaxLag = 24;
    static constexpr float FocusSnap = 60;
    /// The tilt that is tried in a frame, and the lowest and highest pitch that a tilt goes to.
    static constexpr float TiltStep = 10;
    static constexpr float LowestTilt = -10;
    static constexpr float HighestTilt = 80;
    /// A boom shorter than this shows little but her head, which fills the picture at any window size (the view is as
    /// tall at every size; at 1.5 it fills most of it, at 1.8 her shoulders and the ground around her show): where what
    /// stands behind holds a longer wanted boom nearer than this, the boom tilts to the nearest pitch that gives it
    /// this room, as it does where the camera would stand inside her, and keeps the player's pitch where no pitch does.
    static constexpr float HeadFillsBelow = 1.7f;
    /// The point low on the character that the camera keeps in sight, as a share of the focus height over her feet.
    static constexpr float LowSight = 0.4f;
    /// The input that mouse turning and zooming read; none reads no mouse.
    static inline const InputSystem* Input = nullptr;
    /// Hits that the boom goes through, such as the map's no-collision surfaces.
    static ZqCameraCollision::Skip SkipHit;

    float Yaw() const { return _tYaw; }
    float Pitch() const { return _tPitch; }
    float Distance() const { return _tDist; }
    void SetYaw(float yaw) { _tYaw = _cYaw = yaw; }
    void SetPitch(float pitch) { _tPitch = _cPitch = pitch; }
    void SetDistance(float distance) { _tDist = _cDist = distance; }
    float CurrentYaw() const { return _cYaw; }
    float CurrentPitch() const { return _cPitch; }
    /// The pitch at which the boom stands: the current one, unless what stands behind tilts it.
    float BoomPitch() const { return _cPitch + _lift; }
    float CurrentDistance() const { return _cDist; }
    float HeightOffset() const { return _height; }
    void SetHeightOffset(float height) {
        _height = height;
        _heightManual = true;
    }
    float SkyFov() const { return _skyFovC; }
    Vec3 SkyAnchor() const { return _skyAnchor; }
    Vec3 FlatForward() const;
    Vec3 FlatRight() const;
    const ZqCameraCollision::State& Collision() const { return _col; }
    /// Whether the target's model is hidden because the camera stands inside it.
    bool TargetHidden() const { return bool(_hidden); }

    /// Whether a boom free for `free` of the `want`ed length leaves the camera too close to the character for the
    /// view: inside her, or, for a wanted boom of at least `HeadFillsBelow`, nearer than that.
    bool Cramped(float free, float want) const;

    void Turn(float degrees) { _tYaw += degrees; }
    void ZoomBy(float metres);
    void DragBy(float dx, float dy);
    void Apply();
    /// Runs one frame's work with a given frame time.
    void Step(float dt);
    static Vec3 FocusOf(FocusState& state, Vec3 target, float height, float dt);

    void LateUpdate() override { Step(GetScene().Time.Delta); }
    void OnDisable() override { HideTarget({}); }
    int Order() const override { return int(LateOrder::Camera); }

private:
    void ReadMouse(float dt);
    void Place(float k, float dt);
    float WantedBoom(float pitch) const;
    /// Whether a boom free for `free` of the `want`ed length leaves the camera inside the character.
    bool Inside(float free, float want) const;
    /// Where what stands behind leaves the boom cramped, as under an awning, against a wall or beside a stall's side,
    /// looks for the pitch nearest the player's own that gives it room, one sphere cast a frame; where none does,
    /// settles on the player's pitch if that leaves the camera out of her, else on the nearest pitch that does, else on
    /// the one with the most room. Brings the pitch back to the player's own once that gives room again. A boom that
    /// what stands behind merely holds in, with room, keeps the player's pitch, as the arch she has just walked through
    /// holds it until she walks on.
    void Tilt(Vec3 focus, float pitch, float want);
    /// Hides `target`'s model, and shows again the one hidden before; none shows it alone.
    void HideTarget(NodeHandle target);

    bool _rightOnGui = false;
    float _tYaw = 0, _tPitch = 40, _tDist = 6;
    float _cYaw = 0, _cPitch = 40, _cDist = 6;
    int _prevMode = INT_MIN;
    float _height = 1.4f;
    bool _heightManual = false;
    ZqCameraCollision::State _col;
    Vec3 _skyAnchor{0};
    float _skyYaw = 0;
    bool _skyAnchored = false;
    float _skyFovT = 0.6f, _skyFovC = 0.6f;
    FocusState _focus;
    /// The target whose model the camera hides while it stands inside it.
    NodeHandle _hidden;
    /// Degrees that the boom stands tilted from the player's pitch to give it room; while the boom is cramped, the
    /// number of pitches tried so far in this search (the player's own first), the one with the most room, and the
    /// nearest that leaves the camera out of her, if any.
    float _lift = 0;
    int _probe = 0;
    float _bestTilt = 0, _bestFree = 0;
    float _outTilt = 0;
    bool _outFound = false;
    /// The target that the last frame placed the camera behind.
    uint64_t _placedFor = 0;
};

}  // namespace zq
