#pragma once

#include <cstdint>

#include "Engine/Scene/Node.h"

namespace zq {

/// Why a character model is hidden. Several looks hide a model for their own reasons and must not show it again
/// while another still wants it hidden, so each keeps its own bit here.
enum class HideReason : uint8_t { FadeIn = 1, Stealth = 2, Holster = 4, Corpse = 8, CameraInside = 16 };

/// The reasons for which a model is hidden, on the model's root; its renderers are forced off while any remains.
class ZqHiddenReasons final : public Component {
public:
    uint8_t Reasons = 0;

    bool Hidden() const { return Reasons != 0; }
    bool Has(HideReason reason) const { return (Reasons & uint8_t(reason)) != 0; }

    /// Adds or drops one reason and shows or hides the renderers below `model` when the sum changed.
    static void Set(NodeHandle model, HideReason reason, bool hidden);
    static bool IsHidden(const Node& model);
};

}  // namespace zq
