#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Engine/Canvas/Sprite.h"
#include "Game/Character/ItemBag.h"
#include "Game/Held/HeldObjects.h"

namespace zq {

class ZqUiSkin;

/// Where a held object was picked.
enum class DragSource : int32_t {
    None = 0,
    Bag = 1,
    Equip = 2,
    Force = 3,
    Trunk = 4,
    Link = 5,
    Skill = 6,
    Shop = 7,
    Macro = 8,
    Other = 9,
    FarmBar = 10,
};

/// What the player carries on the cursor. Each kind knows its icon, whether what it was taken from still offers it,
/// and how to undo what picking it marked; drop targets ask it for the model's value or the item it names.
/// Nothing here holds a bare reference to an item: items are named by serial and looked up on each use.
class ZqHeldObject {
public:
    virtual ~ZqHeldObject() = default;

    virtual DragSource Source() const = 0;
    virtual SpritePtr Icon(ZqUiSkin& skin) const = 0;
    /// False once the window it came from closed or the thing itself is gone: the hold then ends.
    virtual bool SourceOpen() const { return true; }
    /// The hold ended, by a drop or otherwise.
    virtual void Cancel() {}
    /// The held value as the models read it; empty for items and goods.
    virtual HeldObject Model() const { return {}; }
    /// The item it names as it is now, or null (also once the item is gone).
    virtual HeldItem Item() const { return nullptr; }
    virtual std::string Text() const = 0;
};

using HeldPtr = std::shared_ptr<ZqHeldObject>;

/// One frame's facts that decide whether a hold goes on.
struct DragFrame {
    bool InWorld = false;
    bool HudVisible = false;
    bool Loading = false;
    bool Focused = false;
    bool RightPressed = false;
    bool SourceOpen = false;
};

/// The held object of the play windows and the HUD and the record of its picks and ends. Owned by the hold.
class ZqDragState {
public:
    static constexpr float DragThreshold = 6.0f;
    static constexpr int TextThrowAsk = 447;
    static constexpr int TextNotGroundable = 448;
    static constexpr int TextThrowTrading = 449;
    static constexpr int MaxThrowAsk = 255;

    enum class ThrowAct : int32_t { None = 0, Refuse = 1, AskAmount = 2, Confirm = 3 };
    struct ThrowDecision {
        ThrowAct Act = ThrowAct::None;
        int32_t Text = 0;
        int32_t Max = 0;

        std::string ToString() const;
        bool operator==(const ThrowDecision&) const = default;
    };

    bool Active() const { return Held != nullptr; }
    /// A null object ends the hold with "pick null". A pick while something is held replaces it.
    void Pick(HeldPtr o, DragSource source, int slot);
    /// Ends the hold with a reason; false (and nothing changes) when nothing was held.
    bool End(std::string_view why);
    /// This frame's reason to end the hold, or empty.
    std::string_view Guard(const DragFrame& f);
    /// `Guard`, then `End` with its reason; the reason.
    std::string_view Tick(const DragFrame& f);

    /// Whether a release acts as a press: picked by this press and moved at least the threshold.
    static bool ReleaseDrops(bool pickedThisPress, Vec2 press, Vec2 release, float threshold);
    /// Links `value` into `target`, swapping with `fromSlot` unless copying; false (nothing changed) for a target
    /// outside the bar, the source slot itself or the empty value.
    static bool DropOnLink(std::span<uint16_t> links, int target, uint16_t value, int fromSlot, bool copy);
    static ThrowDecision DecideThrow(const InvItem* it, bool trading);

    HeldPtr Held;
    DragSource Source = DragSource::None;
    int32_t SourceSlot = -1;
    std::string LastEnd;
    int32_t Picks = 0;
    int32_t Ends = 0;

private:
    bool _focusWas = true;
};

}  // namespace zq
