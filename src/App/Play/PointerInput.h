#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "Engine/Core/Geometry.h"
#include "Game/World/WorldEntity.h"
#include "UI/Kit/ZqCursor.h"
#include "View/World/ZqTouchCamera.h"

namespace zq {

class KeyActions;
class KeyLog;
class ScopeHost;
class ViewOptions;
struct AppContext;
struct MouseState;

/// The in-world input step: the orbit camera's keys, walking by keys and by the mouse, world presses and the
/// entry points for clicks on the ground and on entities. The controller owns one and runs `HandleInput` each
/// in-world frame while the loading screen leaves the input alone.
class PointerInput {
public:
    static constexpr float ZoomRepeatDelay = 0.5f;
    static constexpr float ZoomRepeatRate = 30;
    static constexpr int64_t GroundHoldMs = 200;
    static constexpr int64_t Never = -(int64_t{1} << 62);
    /// Presses nearer than this to the player do not move it.
    static constexpr float NearestGroundMove = 10;

    PointerInput(AppContext& app, const ScopeHost& scopes, KeyLog& keys, ViewOptions& view, KeyActions& actions);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;
    /// A screen point lies over the in-world screen or one of the overlay's rectangles.
    bool TouchOverGui(Vec2 at) const;

    /// Whether typed keys belong to a text field of the interface that is being edited.
    static bool TextInputFocused();
    void HandleInput();
    /// A move to a point in server units: `press` for a fresh press, false for the repeats of a held button.
    void GroundClick(glm::vec3 target, bool press);
    void ClickObject(const EntityRef& entity, bool ctrl);
    /// The press shared by the mouse and touch, at screen pixels from the bottom left.
    void WorldPress(Vec2 at, bool ctrl);
    /// The pointer's look, and what lies under it, every third frame.
    void UpdateCursor();
    /// The map's ground under a screen point, in server units.
    std::optional<glm::vec3> PickGround(Vec2 at) const;
    /// The entity under a screen point, or null.
    EntityRef PickObject(Vec2 at) const;

    /// Screen rectangles of the GUI in GUI units from the top left, which the GUI rebuilds each frame; presses
    /// inside them never reach the world.
    std::vector<Rect> GuiRects;
    /// The entity under the pointer in the current map entry, or null; it is kept with the entry.
    const EntityRef& Hovered() const;
    bool GroundHold = false;
    bool KeyMoving() const { return _keyMoving; }
    int GroundMoves = 0;
    /// World touches: camera drags and pinches, taps and long presses.
    ZqTouchCamera Touch;

private:
    /// Esc and Enter on the widget kit's quantity and message boxes; true when they took the frame.
    bool BoxKeys();
    /// The view options' frame: the sky camera and the automatic target.
    void TickNotices();
    void Camera(float dt, bool keyboardScheme);
    void Movement(bool keyboardScheme);
    void Mouse();
    /// A right click on another player, pressed and let go over the world without turning the camera, opens the
    /// character menu as a click with Ctrl does.
    void RightClick(const MouseState& mouse);
    void Touches();
    bool OverGui(Vec2 at) const;
    ZqCursor::State CursorFor(const EntityRef& entity) const;
    /// What the cursor's look found, kept in the current map entry.
    void Hover(EntityRef entity);

    AppContext& _app;
    const ScopeHost& _scopes;
    KeyLog& _keys;
    ViewOptions& _view;
    KeyActions& _actions;
    bool _keyMoving = false;
    bool _typedLastFrame = false;
    bool _chatLastFrame = false;
    /// The desktop mouse's left button is down as a finger of the touch scheme.
    bool _mouseFinger = false;
    static constexpr int MouseFinger = -1;
    double _zoomHeldSince = -1;
    int64_t _lastGroundMove = Never;
    int64_t _cursorFrame = 0;
    /// Where the right button went down over the world, while it is down.
    std::optional<Vec2> _rightFrom;
};

}  // namespace zq
