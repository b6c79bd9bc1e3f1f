#pragma once

#include "Engine/Scene/Node.h"

namespace zq {

/// Names the equipment part (5 or 6, the two weapon parts) of a held item's renderer. The player model factory
/// sets it when it attaches a weapon; the holster and the item glow find held items by it.
class ZqHeldItemMark final : public Component {
public:
    int Part = 0;

    /// Marks every renderer under the item, inactive ones too.
    static void Mark(NodeHandle item, int part);
};

/// On a renderer's node while the peace holster keeps it off, so that a model shown again for another reason
/// leaves it off.
class ZqHolsterOff final : public Component {};

/// Names the equipment part that an item-glow object belongs to; -1 for none. Set and read by the item glow.
class ZqGlowTag final : public Component {
public:
    int Part = -1;
};

}  // namespace zq
