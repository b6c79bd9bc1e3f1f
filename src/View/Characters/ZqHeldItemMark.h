#pragma once

#include <memory>

#include "Engine/Scene/Node.h"

namespace zq {

/// Names the equipment part (5 or 6, the two weapon parts) of a held item's renderer. The player model factory
/// sets it when it attaches a weapon; the holster and the item glow find held items by it.
class ZqHeldItemMark final : public Component {
public:
    int Part = 0;

    /// Marks every renderer under the item, inactive ones too.
    static void Mark(NodeHandle item, int part);
    /// A copied model keeps its marks, so that its held items are still found.
    std::unique_ptr<Component> Copy() const override { return std::make_unique<ZqHeldItemMark>(*this); }
};

/// On a renderer's node while the peace holster keeps it off, so that a model shown again for another reason
/// leaves it off.
class ZqHolsterOff final : public Component {};

}  // namespace zq
