/*
 * Turns the mouse state into the life of a hold. A pick remembers whether the button was down,
 * where, and over which element; the frame step then looks for the release that acts as a drop,
 * lets the drag state end the hold, and last repairs and moves the cursor icon. A release over UI
 * becomes a press made up for the relay found there, and one over nothing goes to the world hook.
 * The drag state owns the held object and the cursor mirrors it, so a hold should end through this
 * class to keep both in step.
 */
#include "UI/Common/ZqHold.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Input/InputSystem.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {

namespace {

const MouseState* MouseNow() {
    if (!CanvasSystem::Exists()) return nullptr;
    const InputSystem* input = CanvasSystem::Current().Input();
    return input && input->Mouse().Present ? &input->Mouse() : nullptr;
}

}  // namespace

ZqHold::ZqHold(ZqUi& ui, Element& root) : _ui(ui), _root(root) {
    Element& cursor = ZqUi::NewRect(std::string(CursorName), root, 0, 0, CursorSize, CursorSize);
    // Otherwise the raycasts at the pointer could find this icon instead of the slot below it.
    cursor.HitTarget = false;
    _cursorIcon = &cursor.Show<CanvasImage>();
    cursor.SetActive(false);
    _cursor = cursor;
}

ZqHold::~ZqHold() {
    if (_cursor) _cursor->Destroy();
}

void ZqHold::PickUp(HeldPtr o, int slot, DragSource source) {
    // Read before the move below, which empties `o`.
    if (o && source == DragSource::None) source = o->Source();
    Drag.Pick(std::move(o), source, slot);
    const MouseState* mouse = MouseNow();
    _pressPick = mouse && mouse->Held[0];
    _pressPos = mouse ? mouse->Position : Vec2(0);
    ZqUiMouse* relay = _pressPick ? MouseAt(_pressPos) : nullptr;
    _pressSource = relay ? &relay->Owner() : nullptr;
    if (HideTips) HideTips();
    ShowCursor();
}

void ZqHold::EndDrag(std::string_view why) {
    Drag.End(why);
    _pressPick = false;
    HideCursor();
}

bool ZqHold::CursorShown() const {
    return _cursor && _cursor->ActiveSelf();
}

void ZqHold::ShowCursor() {
    if (!_cursor || !_cursorIcon) return;
    const SpritePtr icon = Drag.Held ? Drag.Held->Icon(_ui.Skin) : nullptr;
    _cursorIcon->SetSprite(icon);
    _cursorIcon->SetTint(Color(1, 1, 1, icon ? 1.0f : 0.5f));
    _cursor->SetActive(Drag.Active());
    if (Drag.Active()) FollowMouse();
}

void ZqHold::HideCursor() {
    if (!_cursor) return;
    _cursor->SetActive(false);
    if (_cursorIcon) _cursorIcon->SetSprite(nullptr);
}

void ZqHold::FollowMouse() {
    if (!_cursor) return;
    const MouseState* mouse = MouseNow();
    const Vec2 at = mouse ? mouse->Position : Vec2(0);
    const float s = _ui.Scale() > 0 ? _ui.Scale() : 1;
    // Mouse pixels run up from the bottom, the place runs down from the top. At scale 2 and a
    // height of 600, a mouse at 400, 300 puts the corner at 184, 434, which centres the icon.
    ZqUi::Place(*_cursor, at.x / s - CursorSize / 2, _ui.SH() - at.y / s - CursorSize / 2);
    _cursor->SetAsLastSibling();
}

ZqUiMouse* ZqHold::MouseAt(Vec2 pixels) {
    if (!CanvasSystem::Exists()) return nullptr;
    for (Element* hit = CanvasSystem::Current().Events().Raycast(pixels); hit; hit = hit->Parent())
        if (ZqUiMouse* relay = hit->Get<ZqUiMouse>()) return relay;
    return nullptr;
}

void ZqHold::TickReleaseDrop() {
    if (!_pressPick) return;
    const MouseState* mouse = MouseNow();
    if (!mouse || !Drag.Active()) {
        _pressPick = false;
        return;
    }
    if (mouse->Held[0]) return;
    // Cleared before anything acts, so one release drops at most once. A move below the threshold
    // leaves the hold on for a later click.
    _pressPick = false;
    const Vec2 release = mouse->Position;
    if (!ZqDragState::ReleaseDrops(true, _pressPos, release, ZqDragState::DragThreshold)) return;
    const bool overUi = CanvasSystem::Current().Events().Raycast(release) != nullptr;
    if (overUi || (OverHud && OverHud(release))) {
        ZqUiMouse* relay = MouseAt(release);
        if (!relay || !relay->DropTarget) return;
        // Back on the slot it was picked from, no press is sent and the hold goes on.
        if (_pressSource && &relay->Owner() == _pressSource.Get()) return;
        PointerEvent press{.Button = PointerButton::Left, .Position = release, .PressPosition = release};
        press.Target = relay->Owner();
        press.Current = relay->Owner();
        relay->Press(press);
        ++DropsByRelease;
        return;
    }
    if (ClickWorld && ClickWorld()) ++DropsByRelease;
}

void ZqHold::SafetyNet(uint64_t frameNumber) {
    if (!Drag.Active() && CursorShown()) {
        HideCursor();
        ++SafetyNetHits;
    }
    if (frameNumber % StaleCursorFrames != 0 || !_root) return;
    Element& root = *_root;
    // Backwards, so that removing a child does not shift those still to be visited.
    for (size_t i = root.ChildCount(); i-- > 0;) {
        Element& child = root.Child(i);
        if (child.Name == CursorName && &child != _cursor.Get()) {
            child.Destroy();
            ++SafetyNetHits;
        }
    }
}

void ZqHold::Tick(DragFrame f, uint64_t frameNumber) {
    // Runs first because a drop may end the hold; the source test then reads what is held
    // afterwards, and an empty hold counts as open.
    TickReleaseDrop();
    f.SourceOpen = !Drag.Held || Drag.Held->SourceOpen();
    if (!Drag.Tick(f).empty()) HideCursor();
    SafetyNet(frameNumber);
    if (CursorShown()) FollowMouse();
}

}  // namespace zq
