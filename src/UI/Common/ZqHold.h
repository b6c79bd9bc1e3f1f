#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "UI/Common/ZqHeldObject.h"

namespace zq {

class CanvasImage;
class ZqUi;
class ZqUiMouse;

/// The one held object of the play windows, the HUD's bars and the touch slots, with the 32 x 32 icon that follows
/// the pointer. A hold starts with a press on a slot and ends with a press on a target (click, then click), or with
/// a release at least 6 pixels away (press, drag, release), which acts as a press on what lies under it. Each frame
/// it ends a hold whose situation went away. Owned by the play windows' root of a login.
class ZqHold {
public:
    static constexpr float CursorSize = 32;
    static constexpr int StaleCursorFrames = 30;
    static constexpr std::string_view CursorName = "HeldCursor";

    ZqHold(ZqUi& ui, Element& root);
    ~ZqHold();
    ZqHold(const ZqHold&) = delete;
    ZqHold& operator=(const ZqHold&) = delete;

    /// Picks `o` up; a source of `None` is the object's own. Hides any tooltip and shows the cursor.
    void PickUp(HeldPtr o, int slot = -1, DragSource source = DragSource::None);
    /// Ends the hold after a drop target acted on it (or refused it).
    void DropHeld() { EndDrag("drop"); }
    /// Ends the hold with a reason; the cursor is hidden whether or not anything was held.
    void EndDrag(std::string_view why);
    bool Active() const { return Drag.Active(); }
    const HeldPtr& Held() const { return Drag.Held; }

    /// The frame step: the release drop, the guard (which asks the held object whether its source still offers it),
    /// the safety net and the cursor's place.
    void Tick(DragFrame f, uint64_t frameNumber);
    void TickReleaseDrop();
    void SafetyNet(uint64_t frameNumber);
    void FollowMouse();
    /// The pointer relay of the topmost UI element at a screen point (pixels, y up), or null.
    static ZqUiMouse* MouseAt(Vec2 pixels);
    Element* Cursor() const { return _cursor.Get(); }
    bool CursorShown() const;

    /// A release over nothing of the UI: drops on the world; false when the world did not take it.
    Hook<bool()> ClickWorld{"ZqHold.ClickWorld"};
    /// Whether a screen point lies over a part of the HUD that takes the pointer.
    Hook<bool(Vec2)> OverHud{"ZqHold.OverHud"};
    /// Hides whatever tooltip is up.
    Hook<void()> HideTips{"ZqHold.HideTips"};

    ZqDragState Drag;
    // Read by the tours.
    int DropsByRelease = 0;
    int SafetyNetHits = 0;

private:
    void ShowCursor();
    void HideCursor();

    ZqUi& _ui;
    ElementHandle _root;
    ElementHandle _cursor;
    CanvasImage* _cursorIcon = nullptr;
    bool _pressPick = false;
    Vec2 _pressPos{0};
    /// The element whose relay the picking press went to; a handle, so that it may go meanwhile.
    ElementHandle _pressSource;
};

}  // namespace zq
