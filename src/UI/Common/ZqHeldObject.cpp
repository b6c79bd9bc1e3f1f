/*
 * Keeps the record of one held object and the plain rules around it, without reading input or
 * touching UI elements. A pick fills the pointer, source and slot; the frame step asks the guard
 * for a reason and, if there is one, ends the hold the same way a direct call does. The link and
 * throw rules are static and work on their arguments alone.
 */
#include "UI/Common/ZqHeldObject.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Items/InvItem.h"

namespace zq {

std::string ZqDragState::ThrowDecision::ToString() const {
    return Format("{0} text {1} max {2}", static_cast<int>(Act), Text, Max);
}

void ZqDragState::Pick(HeldPtr o, DragSource source, int slot) {
    if (!o) {
        End("pick null");
        return;
    }
    Held = std::move(o);
    Source = source;
    SourceSlot = slot;
    ++Picks;
}

bool ZqDragState::End(std::string_view why) {
    if (!Held) return false;
    // Taken out first, so that whatever the object undoes cannot find itself still held.
    const HeldPtr ended = std::move(Held);
    Held = nullptr;
    LastEnd = std::string(why);
    Source = DragSource::None;
    SourceSlot = -1;
    ++Ends;
    ended->Cancel();
    return true;
}

std::string_view ZqDragState::Guard(const DragFrame& f) {
    // Focus is recorded even with nothing held, so a loss before the pick is not blamed on the new
    // hold. It counts in the frame where focus goes from true to false.
    const bool focusWas = std::exchange(_focusWas, f.Focused);
    if (!Held) return {};
    if (!f.InWorld) return "left the world";
    if (f.Loading) return "loading screen";
    if (!f.HudVisible) return "hud hidden";
    if (focusWas && !f.Focused) return "focus lost";
    if (f.RightPressed) return "right click";
    if (!f.SourceOpen) return "source window closed";
    return {};
}

std::string_view ZqDragState::Tick(const DragFrame& f) {
    const std::string_view why = Guard(f);
    if (!why.empty()) End(why);
    return why;
}

bool ZqDragState::ReleaseDrops(bool pickedThisPress, Vec2 press, Vec2 release, float threshold) {
    const Vec2 d = release - press;
    return pickedThisPress && d.x * d.x + d.y * d.y >= threshold * threshold;
}

bool ZqDragState::DropOnLink(std::span<uint16_t> links, int target, uint16_t value, int fromSlot, bool copy) {
    const int size = static_cast<int>(links.size());
    if (links.empty() || target < 0 || target >= size || target == fromSlot || value == 0xFFFF) return false;
    const uint16_t old = links[static_cast<size_t>(target)];
    links[static_cast<size_t>(target)] = value;
    // With links 5, 9, moving 5 from slot 0 to slot 1 gives 9, 5; a copy gives 5, 5. A source
    // outside the bar, such as -1, just overwrites.
    if (fromSlot >= 0 && fromSlot < size && !copy) links[static_cast<size_t>(fromSlot)] = old;
    return true;
}

ZqDragState::ThrowDecision ZqDragState::DecideThrow(const InvItem* it, bool trading) {
    if (!it || it->Storage > StorageCode::Embellishment) return {};
    const ItemDef* def = it->Def();
    if (!def) return trading ? ThrowDecision{ThrowAct::Refuse, TextThrowTrading, 0} : ThrowDecision{ThrowAct::Confirm};
    // Tested before trading, so such an item gets its own text even during a trade.
    if (!def->Groundable()) return {ThrowAct::Refuse, TextNotGroundable, 0};
    if (trading) return {ThrowAct::Refuse, TextThrowTrading, 0};
    const uint32_t amount = it->Amount();
    // A stack of 300 asks with a maximum of 255; a single piece goes straight to the confirmation.
    if (def->Overlap() && amount > 1)
        return {ThrowAct::AskAmount, 0, static_cast<int32_t>(std::min<uint32_t>(amount, MaxThrowAsk))};
    return {ThrowAct::Confirm};
}

}  // namespace zq
