#pragma once

#include <climits>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Core/Math.h"
#include "Engine/Input/InputSystem.h"

namespace zq {

class ZqTouchControls;
class ZqTouchMouse;

/// One pointer of a frame: a touch by its id, or the desktop mouse as -1, at pixels from the bottom left.
struct ZqTouchPointer {
    enum Phase : int { Began = 0, Held = 1, Ended = 2 };
    int Id = 0;
    Vec2 Pos{0};
    int Phase = Began;
    /// The system took an ended touch away: it only lets go, and neither taps nor casts.
    bool Cancelled = false;
};

/// The touch overlay's pointer state machine: what each finger is from its first frame to its last (a button press,
/// the floating stick, a touch on the interface through the virtual mouse, a touch on the world) and what it does
/// while it is held and when it lifts. Touches on the world are only marked here: the world's camera drags, pinches,
/// taps and long presses belong to the in-world input step, which asks `Claims` first. The touch feature owns one
/// beside the overlay's view.
class ZqTouchGestures {
public:
    static constexpr int None = INT_MIN;
    static constexpr float HudDragMm = 4;

    enum class Kind : int { Ignore, Hud, Button, Stick, World, Menu, Revive, Tracker, Edit, Tutorial };
    enum class SlotSlide : int { DragCast, Stick, Press };

    /// What the pointers make the game do; any may be empty.
    struct Requests {
        Hook<bool(Vec2)> OverGui{"ZqTouchGestures.Requests.OverGui"};
        Hook<bool()> InWorld{"ZqTouchGestures.Requests.InWorld"};
        Hook<void(bool press)> Attack{"ZqTouchGestures.Requests.Attack"};
        Hook<void()> NextTarget{"ZqTouchGestures.Requests.NextTarget"};
        Hook<void()> EnemyPlayer{"ZqTouchGestures.Requests.EnemyPlayer"};
        Hook<void()> Loot{"ZqTouchGestures.Requests.Loot"};
        Hook<void()> Revive{"ZqTouchGestures.Requests.Revive"};
        Hook<void()> OpenMenu{"ZqTouchGestures.Requests.OpenMenu"};
        Hook<void(int kind)> UsePotion{"ZqTouchGestures.Requests.UsePotion"};
        Hook<void(int slot)> SlotAt{"ZqTouchGestures.Requests.SlotAt"};
        Hook<void(int slot)> SlotPickAt{"ZqTouchGestures.Requests.SlotPickAt"};
        Hook<void(int slot, Vec2 px)> DragCastAt{"ZqTouchGestures.Requests.DragCastAt"};
        /// The stick's deflection, of length at most 1, x right and y up.
        Hook<void(Vec2)> Stick{"ZqTouchGestures.Requests.Stick"};
        /// The slots are locked and a press tried to pick one up.
        Hook<void()> HintSlots{"ZqTouchGestures.Requests.HintSlots"};
        /// The icon of an absolute quick slot, for the dragged ghost.
        Hook<SpritePtr(int slot)> SlotIcon{"ZqTouchGestures.Requests.SlotIcon"};
        /// The quick menu is shown: a new touch taps it.
        Hook<bool()> MenuShown{"ZqTouchGestures.Requests.MenuShown"};
        Hook<void(Vec2 px)> MenuTap{"ZqTouchGestures.Requests.MenuTap"};
        /// The quest tracker's head bar in HUD units, none while it is hidden or there are no quest windows.
        Hook<std::optional<Rect>()> TrackerBar{"ZqTouchGestures.Requests.TrackerBar"};
        /// A tap on the tracker's handle folds or unfolds the tracker.
        Hook<void()> TrackerToggle{"ZqTouchGestures.Requests.TrackerToggle"};
        /// Puts the tracker's top left at a point in HUD units, saving it when the drag ends.
        Hook<void(Vec2 topLeft, bool save)> TrackerMove{"ZqTouchGestures.Requests.TrackerMove"};
        /// A drag of the interface was refused outside the layout editor.
        Hook<void()> HintUi{"ZqTouchGestures.Requests.HintUi"};
    };

    struct Own {
        Kind K = Kind::Ignore;
        /// The pressed button's index in the view, or the button that an edit touch moves; -1 for none.
        int Ctl = -1;
        Vec2 Start{0};
        Vec2 Pos{0};
        Vec2 Last{0};
        /// The tracker's head bar's top left in HUD units at the first frame, for tracker touches.
        Vec2 Anchor{0};
        double T0 = 0;
        bool Moved = false;
        bool Long = false;
        bool Cancelled = false;
        bool Hinted = false;
        bool Slid = false;
    };

    /// What sliding off a slot button does.
    static SlotSlide SlideOf(bool locked, float startX, float screenWidth, bool stickBusy);

    /// `mouse` is the virtual mouse, null where the real mouse reaches the interface.
    ZqTouchGestures(ZqTouchControls& view, ZqTouchMouse* mouse, Requests requests);

    /// The frame's pointers: every touch that began now or is owned, and the desktop mouse as -1 when `mouse` is
    /// given. Appends to `out`, which the caller keeps to spare allocations.
    void Gather(std::span<const TouchState> touches, const MouseState* mouse, std::vector<ZqTouchPointer>& out) const;
    /// Begins, holds and ends each pointer, at unscaled seconds.
    void Frame(std::span<const ZqTouchPointer> pointers, double now);
    /// Where a dragged tracker goes: its top left in HUD units.
    Vec2 TrackerDragTo(const Own& o) const;
    /// Whether a touch that began at this pixel in the current frame was taken by the overlay, not by the world.
    bool Claims(Vec2 px) const;
    /// A pointer's state, or null when the id is not held.
    const Own* Find(int id) const;
    int StickPointer() const { return _stickPointer; }
    /// The virtual mouse, once the run has one.
    void SetMouse(ZqTouchMouse* mouse) { _mouse = mouse; }
    int HudPointer() const { return _hudPointer; }

private:
    Own* FindOwn(int id);
    void Begin(const ZqTouchPointer& p, double now, bool world);
    void Hold(int id, Own& o, double now);
    void End(int id, Own& o, bool cancelled);
    void StartStick(int id, Own& o, Vec2 centrePx);
    void StartHud(int id, Own& o, Vec2 px);
    void EditBegin(Own& o);
    void HoldStick(Own& o);
    void ButtonBegin(Own& o);
    void ButtonHold(int id, Own& o, double held, float moved);
    void ButtonEnd(Own& o);
    void BeginInWorld(const ZqTouchPointer& p, Own& o);
    bool BeginTracker(Own& o, Vec2 px);
    void HoldTracker(Own& o, float moved);
    void EndTracker(Own& o);
    bool OverGui(Vec2 px) const { return _requests.OverGui && _requests.OverGui(px); }

    ZqTouchControls& _view;
    ZqTouchMouse* _mouse;
    Requests _requests;
    struct Entry {
        int Id;
        Own State;
    };
    std::vector<Entry> _own;
    std::vector<Vec2> _claimedNow;
    int _hudPointer = None;
    int _stickPointer = None;
};

}  // namespace zq
