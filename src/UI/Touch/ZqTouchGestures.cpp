/*
 * Turns fingers and the left mouse button into actions on the buttons, the stick, the HUD, the
 * tracker and the layout editor. Gather lists the frame's pointers and Frame walks them: Begin
 * gives a new pointer a kind from where it went down and what is on screen, and Hold and End then
 * act by that kind until the entry is erased. Gather reads the entries that the last Frame left,
 * so it belongs before the Frame it feeds. The stick and the HUD mouse each serve one pointer at a
 * time, tracked by _stickPointer and _hudPointer.
 */
#include "UI/Touch/ZqTouchGestures.h"

#include <algorithm>

#include "UI/Touch/ZqHaptic.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"
#include "UI/Touch/ZqTouchMouse.h"
#include "UI/Touch/ZqTouchTutorial.h"

namespace zq {

// Decides by where the slide started, not where the finger is now. On a locked 2000 pixel wide
// screen a slide from x = 700 becomes the stick, as the zone ends at 800; one from 900, or any
// while the stick is busy, stays a press.
ZqTouchGestures::SlotSlide ZqTouchGestures::SlideOf(bool locked, float startX, float screenWidth, bool stickBusy) {
    if (!locked) return SlotSlide::DragCast;
    return startX < ZqTouchControls::StickZone * screenWidth && !stickBusy ? SlotSlide::Stick : SlotSlide::Press;
}

ZqTouchGestures::ZqTouchGestures(ZqTouchControls& view, ZqTouchMouse* mouse, Requests requests)
    : _view(view), _mouse(mouse), _requests(std::move(requests)) {
    _own.reserve(16);
    _claimedNow.reserve(16);
}

// The pointer leads into the _own vector, so it is good only until an entry is added or erased.
ZqTouchGestures::Own* ZqTouchGestures::FindOwn(int id) {
    const auto found = std::ranges::find(_own, id, &Entry::Id);
    return found == _own.end() ? nullptr : &found->State;
}

const ZqTouchGestures::Own* ZqTouchGestures::Find(int id) const {
    const auto found = std::ranges::find(_own, id, &Entry::Id);
    return found == _own.end() ? nullptr : &found->State;
}

void ZqTouchGestures::Gather(std::span<const TouchState> touches, const MouseState* mouse,
                             std::vector<ZqTouchPointer>& out) const {
    if (mouse && mouse->Present) {
        // The mouse goes by id -1. A press and release within one frame yields Began now and Ended
        // in the next, because the entry is still owned then.
        const bool owned = Find(-1) != nullptr;
        if (mouse->Pressed[0]) {
            out.push_back({-1, mouse->Position, ZqTouchPointer::Began});
        } else if (mouse->Held[0] && owned) {
            out.push_back({-1, mouse->Position, ZqTouchPointer::Held});
        } else if (!mouse->Held[0] && owned) {
            out.push_back({-1, mouse->Position, ZqTouchPointer::Ended});
        }
    }
    for (const TouchState& touch : touches) {
        const bool over = touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
        const bool cancelled = touch.Phase == TouchPhase::Canceled;
        if (touch.BeganNow) {
            // It begins where it went down; one that moved on or ended within the same frame is delivered so too.
            const Vec2 from = touch.From.value_or(touch.Position);
            out.push_back({touch.Finger, from, ZqTouchPointer::Began});
            if (over) {
                out.push_back({touch.Finger, touch.Position, ZqTouchPointer::Ended, cancelled});
            } else if (touch.Position != from) {
                out.push_back({touch.Finger, touch.Position, ZqTouchPointer::Held});
            }
            // A fresh touch has no entry until Frame runs, so the ownership check below would drop
            // it.
            continue;
        }
        // Without an entry there is nothing to hold or end, so such a touch is left out.
        if (!Find(touch.Finger)) continue;
        out.push_back({touch.Finger, touch.Position, over ? ZqTouchPointer::Ended : ZqTouchPointer::Held, cancelled});
    }
}

void ZqTouchGestures::Frame(std::span<const ZqTouchPointer> pointers, double now) {
    _claimedNow.clear();
    // Asked once, so that all pointers of the frame are judged by the same answer.
    const bool world = _requests.InWorld && _requests.InWorld();
    for (const ZqTouchPointer& p : pointers) {
        if (p.Phase == ZqTouchPointer::Began) {
            Begin(p, now, world);
            continue;
        }
        Own* o = FindOwn(p.Id);
        if (!o) continue;
        o->Pos = p.Pos;
        if (p.Phase == ZqTouchPointer::Held) {
            Hold(p.Id, *o, now);
            o->Last = o->Pos;
        } else {
            // End still reads the entry, so erasing comes after it; the reference is dead from
            // then on.
            End(p.Id, *o, p.Cancelled);
            std::erase_if(_own, [id = p.Id](const Entry& e) { return e.Id == id; });
        }
    }
}

// Compares exactly, so it answers only for the very position at which a pointer began in the
// latest Frame. Touches left to the world are not in the list.
bool ZqTouchGestures::Claims(Vec2 px) const {
    return std::ranges::find(_claimedNow, px) != _claimedNow.end();
}

// The order of the tests is the priority: revive, tutorial, editor, quick menu, world, and the HUD
// for what remains. Outside the revive button the first mode that is on takes the touch, even if
// it then does nothing with it.
void ZqTouchGestures::Begin(const ZqTouchPointer& p, double now, bool world) {
    // A new touch with an id still held replaces it: whatever the old one held is let go first.
    if (Own* old = FindOwn(p.Id)) {
        // Ending it as cancelled frees the stick or the HUD mouse without a click or a slot use,
        // so the new touch can claim them again.
        End(p.Id, *old, true);
        std::erase_if(_own, [id = p.Id](const Entry& e) { return e.Id == id; });
    }
    Own& o = _own.emplace_back(Entry{p.Id, {}}).State;
    o.Start = o.Pos = o.Last = p.Pos;
    o.T0 = now;
    if (_view.OverRevive(p.Pos)) {
        o.K = Kind::Revive;
        ZqHaptic::Tick();
    } else if (_view.Tutorial().Shown() >= 0) {
        // Only the tutorial's panel and the windows take touches while it is shown.
        o.K = Kind::Tutorial;
        // StartHud replaces the Tutorial kind only if the mouse is free; otherwise the touch stays
        // a Tutorial one, which Hold and End ignore.
        if (OverGui(p.Pos)) StartHud(p.Id, o, p.Pos);
    } else if (_view.Editing && !_view.Editor().OverBar(p.Pos) && world && !OverGui(p.Pos) && BeginTracker(o, p.Pos)) {
        // In the editor the tracker's handle moves the tracker, unless a window lies over it.
    } else if (_view.Editing && (_view.Editor().OverBar(p.Pos) || !OverGui(p.Pos))) {
        EditBegin(o);
    } else if (_view.Editing) {
        StartHud(p.Id, o, p.Pos);
    } else if (_requests.MenuShown && _requests.MenuShown()) {
        o.K = Kind::Menu;
        // The menu acts on the press; holding and letting go do nothing more.
        if (_requests.MenuTap) _requests.MenuTap(p.Pos);
    } else if (world && !OverGui(p.Pos)) {
        BeginInWorld(p, o);
    } else {
        StartHud(p.Id, o, p.Pos);
    }
    if (o.K != Kind::World) _claimedNow.push_back(p.Pos);
}

// There is one mouse to drive, so a second finger is turned away and keeps the kind it had. The
// mouse only moves here: whether this is a click, a right click or a drag is not known until Hold
// or End.
void ZqTouchGestures::StartHud(int id, Own& o, Vec2 px) {
    if (!_mouse || _hudPointer != None) return;
    o.K = Kind::Hud;
    _hudPointer = id;
    _mouse->Move(px);
}

void ZqTouchGestures::EditBegin(Own& o) {
    o.K = Kind::Edit;
    const ZqTouchLayoutEditor::Began began = _view.Editor().Begin(o.Start);
    // When the press itself has already done something, Cancelled keeps Hold from dragging and End
    // from saving.
    o.Cancelled = began.Acted;
    o.Ctl = began.Button;
}

// Also takes over a pointer that began on a button, hence the cleared control index. The centre is
// then the touch's start, so the stick is deflected at once.
void ZqTouchGestures::StartStick(int id, Own& o, Vec2 centrePx) {
    o.K = Kind::Stick;
    o.Ctl = -1;
    _stickPointer = id;
    _view.ShowStick(_view.ToMm(centrePx));
}

// With the centre at (20, 20) and the finger at (35, 20), v is 15 mm long and is cut to (10, 0),
// the base moves to (25, 20) and the request gets (1, 0). At 6 mm the base stays and the request
// gets 0.6. The length sent is thus never above 1, and a zero length is never divided by.
void ZqTouchGestures::HoldStick(Own& o) {
    const Vec2 centre = _view.StickCentre();
    const Vec2 finger = _view.ToMm(o.Pos);
    Vec2 v = finger - centre;
    const float length = glm::length(v);
    constexpr float R = ZqTouchControls::StickRadiusMm;
    Vec2 base = centre;
    // Past the rim the base follows the finger, which stays on the rim.
    if (length > R) {
        v = v / length * R;
        base = finger - v;
    }
    _view.MoveStick(base, v);
    if (_requests.Stick) _requests.Stick(v / R);
}

void ZqTouchGestures::Hold(int id, Own& o, double now) {
    const double held = now - o.T0;
    // The straight distance from the start, which shrinks when the finger comes back; the Moved
    // flag stays set, so a drag cannot turn into a tap again.
    const float moved = _view.Mm(o.Start, o.Pos);
    switch (o.K) {
        case Kind::Hud:
            if (o.Cancelled || !_mouse) return;
            if (!o.Moved && moved > HudDragMm) {
                o.Moved = true;
                // Moving after a long press would be a right click and a drag at once: it is neither.
                if (o.Long) {
                    o.Cancelled = true;
                    _mouse->Release();
                    return;
                }
                _mouse->LeftDown(o.Start);
                // The UI reads the mouse once a frame: it must see the press where the finger went down before it
                // follows the finger, or the drag starts on whatever lies under the finger now.
                return;
            }
            if (o.Moved) {
                _mouse->Move(o.Pos);
            } else if (!o.Long && held >= ZqTouchControls::LongPressSec) {
                // Only noted here; the right click is sent by End, as the finger may still move
                // and cancel it.
                o.Long = true;
                ZqHaptic::Tick();
            }
            return;
        case Kind::Button: ButtonHold(id, o, held, moved); return;
        case Kind::Stick: HoldStick(o); return;
        case Kind::Edit:
            if (!o.Cancelled && _view.Editing) _view.Editor().Hold(o.Ctl, o.Pos);
            return;
        case Kind::Tracker: HoldTracker(o, moved); return;
        case Kind::World:
        case Kind::Menu:
        case Kind::Revive:
        case Kind::Tutorial:
        case Kind::Ignore: return;
    }
}

void ZqTouchGestures::BeginInWorld(const ZqTouchPointer& p, Own& o) {
    // The handle goes first, then the buttons, then the stick's zone. A finger in that zone that
    // hits no button while the stick is busy falls to the world.
    if (BeginTracker(o, p.Pos)) return;
    if (const int hit = _view.HitButton(p.Pos); hit >= 0) {
        o.K = Kind::Button;
        o.Ctl = hit;
        ButtonBegin(o);
    } else if (p.Pos.x < ZqTouchControls::StickZone * float(_view.Screen().x) && _stickPointer == None) {
        StartStick(p.Id, o, p.Pos);
    } else {
        o.K = Kind::World;
    }
}

// Leaves the entry untouched when it returns false, so that Begin and BeginInWorld can go on to
// their next choice.
bool ZqTouchGestures::BeginTracker(Own& o, Vec2 px) {
    if (!_view.OverTrackerHandle(px)) return false;
    const std::optional<Rect> bar = _requests.TrackerBar ? _requests.TrackerBar() : std::nullopt;
    if (!bar) return false;
    o.K = Kind::Tracker;
    // The bar's corner at the press; each drag position is worked out from it and the whole way
    // moved, so no rounding adds up from frame to frame.
    o.Anchor = bar->Min();
    return true;
}

Vec2 ZqTouchGestures::TrackerDragTo(const Own& o) const {
    // HUD units grow downwards.
    const Vec2 by = (o.Pos - o.Start) / _view.Ppm() / _view.HudMm();
    return o.Anchor + Vec2(by.x, -by.y);
}

void ZqTouchGestures::HoldTracker(Own& o, float moved) {
    if (!o.Moved) {
        // Up to 3 mm counts as a tap, which EndTracker turns into a toggle.
        if (moved <= ZqTouchControls::TapSlopMm) return;
        o.Moved = true;
    }
    if (_view.Editing) {
        // False marks a move still under way; EndTracker sends true with the final place. Outside
        // the editor a drag only brings the hint, once a touch.
        if (_requests.TrackerMove) _requests.TrackerMove(TrackerDragTo(o), false);
    } else if (!o.Hinted) {
        o.Hinted = true;
        if (_requests.HintUi) _requests.HintUi();
    }
}

void ZqTouchGestures::EndTracker(Own& o) {
    if (!o.Moved) {
        ZqHaptic::Tick();
        if (_requests.TrackerToggle) _requests.TrackerToggle();
    } else if (_view.Editing && _requests.TrackerMove) {
        _requests.TrackerMove(TrackerDragTo(o), true);
    }
}

// Moved and Long are set only while holding, so a touch that ends without a held frame counts as a
// tap.
void ZqTouchGestures::End(int, Own& o, bool cancelled) {
    switch (o.K) {
        case Kind::Hud:
            // Freed before anything can return, or no later finger could reach the HUD.
            _hudPointer = None;
            if (!_mouse) return;
            if (cancelled || o.Cancelled) {
                _mouse->Release();
            } else if (o.Moved) {
                _mouse->LeftUp(o.Pos);
            } else if (o.Long) {
                _mouse->RightClick(o.Pos);
            } else {
                _mouse->LeftClick(o.Pos);
            }
            return;
        case Kind::Button:
            if (cancelled) {
                // A cancelled press uses no slot; only the button's look and the ghost are put
                // back.
                if (o.Ctl >= 0) _view.Buttons()[size_t(o.Ctl)].Pressed = false;
                _view.HideGhost();
                return;
            }
            ButtonEnd(o);
            return;
        case Kind::Stick:
            _stickPointer = None;
            // The last direction would otherwise stay in force after the finger is gone.
            if (_requests.Stick) _requests.Stick(Vec2(0));
            _view.HideStick();
            return;
        case Kind::Revive:
            // Revives on letting go, and only if the finger is still over the button, so sliding
            // off calls it off.
            if (!cancelled && _view.OverRevive(o.Pos) && _requests.Revive) _requests.Revive();
            return;
        case Kind::Edit:
            // A drag is saved when it lets go; a cell has saved what it did.
            if (!o.Cancelled && _view.Editing) _view.SaveLayout();
            return;
        case Kind::Tracker:
            if (!cancelled) EndTracker(o);
            return;
        case Kind::World:
        case Kind::Tutorial:
        case Kind::Menu:
        case Kind::Ignore: return;
    }
}

// The plain buttons act at once on the press. Slot and bar buttons only light up here, since a
// tap, a long press and a slide are told apart later.
void ZqTouchGestures::ButtonBegin(Own& o) {
    ZqTouchControls::Btn& b = _view.Buttons()[size_t(o.Ctl)];
    b.Pressed = true;
    // Calling an empty std::function throws, so an unbound request is skipped.
    const auto run = [](const std::function<void()>& f) {
        if (f) f();
    };
    const std::string& id = b.Id;
    if (id == "attack") {
        if (_requests.Attack) _requests.Attack(true);
    } else if (id == "target") {
        run(_requests.NextTarget);
    } else if (id == "enemy") {
        run(_requests.EnemyPlayer);
    } else if (id == "loot") {
        run(_requests.Loot);
    } else if (id == "menu") {
        run(_requests.OpenMenu);
    } else if (id == "lock") {
        _view.ToggleSlotLock();
    } else if (id.starts_with("pot_") && _requests.UsePotion) {
        _requests.UsePotion(id == "pot_hp" ? 0 : id == "pot_fp" ? 1 : 2);
    }
}

void ZqTouchGestures::ButtonHold(int id, Own& o, double held, float moved) {
    ZqTouchControls::Btn& b = _view.Buttons()[size_t(o.Ctl)];
    if (b.Id == "attack") {
        // True was sent once with the press; each held frame sends false.
        if (_requests.Attack) _requests.Attack(false);
        return;
    }
    const int slot = _view.LinkOf(b.Id);
    if (slot < 0) return;
    constexpr float Drag = ZqTouchControls::SlotDragMm;
    // Passing 5 mm on a locked slot is judged once: it becomes the stick, or Slid marks a press
    // that counts only if it ends on its own button.
    if (!o.Moved && moved > Drag && !o.Long && _view.SlotLock) {
        const SlotSlide slide = SlideOf(true, o.Start.x, float(_view.Screen().x), _stickPointer != None);
        if (slide == SlotSlide::Stick) {
            // ButtonEnd will not run for this pointer any more, so the button is let go here.
            b.Pressed = false;
            StartStick(id, o, o.Start);
            return;
        }
        o.Slid = true;
        o.Moved = true;
        return;
    }
    if (!o.Moved && moved > Drag) {
        o.Moved = true;
        // After a long press the content has already been picked up, so moving on shows no ghost.
        if (!o.Long) _view.ShowGhost(_requests.SlotIcon ? _requests.SlotIcon(slot) : nullptr, _view.ToMm(o.Pos));
    }
    if (o.Moved && _view.GhostShown()) _view.MoveGhost(_view.ToMm(o.Pos));
    // A finger that wavers by 4 mm for half a second still counts as a long press, as that is
    // within the 5 mm.
    if (!o.Moved && !o.Long && held >= ZqTouchControls::LongPressSec) {
        if (!_view.SlotLock) {
            o.Long = true;
            ZqHaptic::Tick();
            if (_requests.SlotPickAt) _requests.SlotPickAt(slot);
        } else if (!o.Hinted) {
            o.Hinted = true;
            if (_requests.HintSlots) _requests.HintSlots();
        }
    }
}

void ZqTouchGestures::ButtonEnd(Own& o) {
    ZqTouchControls::Btn& b = _view.Buttons()[size_t(o.Ctl)];
    b.Pressed = false;
    const int slot = _view.LinkOf(b.Id);
    if (slot < 0) return;
    _view.HideGhost();
    const int under = _view.HitButton(o.Pos);
    // Tested before Moved, because moving after a long press sets both.
    if (o.Long) {
        // The content was picked up: another slot takes it, anywhere else it stays held.
        const int target = under >= 0 ? _view.LinkOf(_view.Buttons()[size_t(under)].Id) : -1;
        if (target >= 0 && target != slot && _requests.SlotAt) _requests.SlotAt(target);
    } else if (o.Slid) {
        // The finger has to come back to the button it started on; let go anywhere else, the slide
        // uses nothing.
        if (under == o.Ctl && _requests.SlotAt) _requests.SlotAt(slot);
    } else if (o.Moved) {
        // Letting go over the interface or any button drops the drag without a cast.
        if (!OverGui(o.Pos) && under < 0 && _requests.DragCastAt) _requests.DragCastAt(slot, o.Pos);
    } else if (_requests.SlotAt) {
        _requests.SlotAt(slot);
    }
}

}  // namespace zq
