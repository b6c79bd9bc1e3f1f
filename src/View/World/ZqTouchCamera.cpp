/*
 * Turns raw touches into camera drags, pinch zooms, taps and long presses. Frame is the only
 * entry: it takes up new touches through Begin, moves held ones on through Hold, lets End decide
 * on a tap, and runs Pinch last, when the list holds just the fingers still down. Each finger's
 * flags only ever go from false to true, apart from Seen, so a gesture once ruled out stays ruled
 * out until the finger lifts.
 */
#include "View/World/ZqTouchCamera.h"

#include <algorithm>
#include <cmath>

#include "View/World/ThirdPersonCamera.h"

namespace zq {

ZqTouchCamera::Own* ZqTouchCamera::Find(int id) {
    const auto found = std::ranges::find(_own, id, &Own::Id);
    return found == _own.end() ? nullptr : &*found;
}

float ZqTouchCamera::Mm(Vec2 a, Vec2 b) const {
    return glm::length(a - b) / std::max(PixelsPerMm, 0.01f);
}

int ZqTouchCamera::WorldPointers() const {
    return int(std::ranges::count(_own, true, &Own::World));
}

void ZqTouchCamera::Frame(std::span<const TouchState> touches, double now, ThirdPersonCamera* camera) {
    for (Own& own : _own)
        own.Seen = false;
    for (const TouchState& touch : touches) {
        // Begin may grow the list and so move its entries, which is why the pointer is looked up
        // afterwards.
        if (touch.BeganNow) Begin(touch, now);
        Own* own = Find(touch.Finger);
        // A touch that began while we were not looking is not ours.
        if (!own) continue;
        own->Seen = true;
        own->Pos = touch.Position;
        if (touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled) {
            // Also a touch that began and ended within one frame: it is a tap and must not stay owned. One that the
            // system took away only lets go.
            if (touch.Phase == TouchPhase::Ended) End(*own);
            std::erase_if(_own, [id = touch.Finger](const Own& o) { return o.Id == id; });
        } else if (!touch.BeganNow) {
            Hold(*own, now, camera);
        }
    }
    // A touch that the device dropped without an end (the frames between were not fed to us) is over.
    std::erase_if(_own, [](const Own& o) { return !o.Seen; });
    Pinch(camera);
}

void ZqTouchCamera::Begin(const TouchState& touch, double now) {
    // A finger id can come back before its old entry was dropped; the new touch replaces it, so
    // that an id is in the list once.
    std::erase_if(_own, [id = touch.Finger](const Own& o) { return o.Id == id; });
    Own& own = _own.emplace_back();
    own.Id = touch.Finger;
    own.Start = own.Pos = own.Last = touch.Position;
    own.T0 = now;
    own.World = !(Claimed && Claimed(touch.Position));
    // With two world fingers down, all of them are marked for good. The one left after a pinch
    // then neither turns the camera nor counts as a tap.
    if (own.World && WorldPointers() >= 2) {
        for (Own& other : _own)
            if (other.World) other.Multi = true;
    }
}

void ZqTouchCamera::Hold(Own& own, double now, ThirdPersonCamera* camera) {
    if (!own.World) return;
    const Vec2 delta = own.Pos - own.Last;
    // Last follows the finger even inside the slop, so the camera does not jump by the whole slop
    // distance when the drag starts.
    own.Last = own.Pos;
    if (own.Multi) return;
    if (!own.Moved && Mm(own.Pos, own.Start) > TapSlopMm) own.Moved = true;
    if (own.Moved) {
        if (camera && WorldPointers() == 1) {
            // At the default density of about 3.78 pixels per millimetre the scale is about 1.59,
            // so 10 pixels of finger travel hand about 15.9 to the camera.
            const float scale = CamPxPerMm / std::max(PixelsPerMm, 0.01f);
            camera->DragBy(delta.x * scale, delta.y * scale);
            ++Drags;
        }
    } else if (!own.Long && now - own.T0 >= LongPressSec) {
        own.Long = true;
        if (Tapped) Tapped(own.Pos, true);
    }
}

void ZqTouchCamera::End(const Own& own) {
    if (!own.World || own.Moved || own.Long || own.Multi) return;
    // Hold does not run in the frame a touch ends, so a last leap beyond the slop has not set
    // Moved and is caught here.
    if (Mm(own.Pos, own.Start) <= TapSlopMm && Tapped) Tapped(own.Pos, false);
}

void ZqTouchCamera::Pinch(ThirdPersonCamera* camera) {
    const Own* first = nullptr;
    const Own* second = nullptr;
    for (const Own& own : _own) {
        if (!own.World) continue;
        if (!first) {
            first = &own;
        } else {
            second = &own;
            break;
        }
    }
    if (!second) {
        _pinchMm = -1;
        return;
    }
    const float distance = Mm(first->Pos, second->Pos);
    // The first frame with two fingers only stores their distance. After that, growing from 20 to
    // 32 mm in one frame is 2 notches, and ZoomBy gets -1.68.
    if (_pinchMm >= 0) {
        const float notches = (distance - _pinchMm) / PinchMmPerNotch;
        if (std::abs(notches) > 0.001f && camera) {
            camera->ZoomBy(notches * ZoomPerNotch);
            ++Zooms;
        }
    }
    _pinchMm = distance;
}

}  // namespace zq
