#pragma once

#include <cstdint>
#include <span>

#include "Game/Keys/ZqKeyMap.h"

namespace zq {

/// The keyboard, by virtual-key code.
class IZqKeys {
public:
    virtual ~IZqKeys() = default;

    /// The key is down now.
    virtual bool Held(int32_t vk) const = 0;
    /// The key went down in this frame.
    virtual bool Down(int32_t vk) const = 0;
};

/// When a bound action counts as pressed. `chatFocus` says whether the player is typing in the chat line.
namespace ZqKeyRules {

/// The order in which actions are offered each frame; of two on one key, the first that acts wins.
std::span<const ZqAction> MainGameChain();
std::span<const ZqAction> TutorialChain();

/// Whether the Esc stack leaves a window alone.
bool EscExcluded(int32_t windowId);

/// Outside the chat line Ctrl always counts as held, so that its bindings work with the bare key too.
bool ModifierHeld(int32_t modifier, bool chatFocus, const IZqKeys& keys);
/// An Alt binding fires again while it is held; `altLastMs` is when any of them last did.
bool Pressed(ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys, int64_t& altLastMs, int64_t nowMs);
bool Pressed(const ZqKeyMap& map, ZqAction action, bool chatFocus, const IZqKeys& keys, int64_t& altLastMs,
             int64_t nowMs);
/// A Ctrl binding pressed without Ctrl gives way to an action that has the bare key.
bool ImplicitCtrlYields(const ZqKeyMap& map, ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys);
/// A bare key pressed while a modifier is really down gives way to an action bound to that chord, so that Ctrl+S
/// reaches its own action even when S alone opens a window that the chain offers first.
bool ChordYields(const ZqKeyMap& map, ZqKeyBinding binding, const IZqKeys& keys);
bool HeldForRepeat(const ZqKeyMap& map, ZqAction action, bool chatFocus, const IZqKeys& keys);

/// Whether the chain of actions runs in this frame.
bool ChainGate(bool keyDownThisFrame, bool shift, bool ctrl, bool alt, bool chatFocus);
/// Whether the number keys mean quick slots.
bool SlotsAllowed(bool shift, bool ctrl, bool alt);

}  // namespace ZqKeyRules
}  // namespace zq
