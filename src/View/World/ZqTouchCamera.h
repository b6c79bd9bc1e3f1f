#pragma once

#include <functional>
#include <span>
#include <vector>

#include "Engine/Input/InputSystem.h"

namespace zq {

class ThirdPersonCamera;

/// The world's share of the touch screen: a finger that lands on the world turns the orbit camera when it drags,
/// two of them zoom it by pinching, and one that stays put is a tap or a long press on the world. Touches that
/// begin on something else (the GUI, a touch button, the stick) are left to their owner. The in-world input step
/// owns one and feeds it every frame's touches.
class ZqTouchCamera {
public:
    static constexpr float LongPressSec = 0.45f;
    /// A world touch farther than this from where it landed is a drag, no longer a tap.
    static constexpr float TapSlopMm = 3;
    /// Drag pixels handed to the camera per millimetre of finger travel.
    static constexpr float CamPxPerMm = 6;
    /// Change of finger distance that makes one zoom notch, and what a notch zooms.
    static constexpr float PinchMmPerNotch = 6;
    static constexpr float ZoomPerNotch = -8.4f * 0.1f;

    /// Whether a touch that begins at a pixel belongs to something other than the world; none means never.
    std::function<bool(Vec2)> Claimed;
    /// A tap (false) or long press (true) on the world at a pixel.
    std::function<void(Vec2, bool)> Tapped;
    /// Screen density; phones set it from the display.
    float PixelsPerMm = 96 / 25.4f;

    /// One frame: the touches as the input system settled them, the unscaled time in seconds, and the camera
    /// (none turns and zooms nothing; taps still come).
    void Frame(std::span<const TouchState> touches, double now, ThirdPersonCamera* camera);

    /// World touches held now.
    int WorldPointers() const;
    bool Pinching() const { return _pinchMm >= 0; }
    /// Counters for tours: camera drags and pinch zooms applied.
    int Drags = 0;
    int Zooms = 0;

private:
    struct Own {
        int Id = 0;
        bool World = false;
        Vec2 Start{0};
        Vec2 Pos{0};
        Vec2 Last{0};
        double T0 = 0;
        bool Moved = false;
        bool Long = false;
        bool Multi = false;
        bool Seen = false;
    };

    Own* Find(int id);
    void Begin(const TouchState& touch, double now);
    void Hold(Own& own, double now, ThirdPersonCamera* camera);
    void End(const Own& own);
    void Pinch(ThirdPersonCamera* camera);
    float Mm(Vec2 a, Vec2 b) const;

    // In the order the touches began, so that the pinch takes the first two.
    std::vector<Own> _own;
    float _pinchMm = -1;
};

}  // namespace zq
