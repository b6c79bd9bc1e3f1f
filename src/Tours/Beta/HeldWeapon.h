#pragma once

#include <string>

#include "Engine/Scene/Node.h"

namespace zq {

/// Where a character model shows its main weapon: whether a piece of it is drawn below a hand bone, and what
/// carries each piece. The beta tour asks it after drawing the weapon, so that a weapon left on the body, held in
/// no hand or kept off by the holster fails its check.
struct HeldWeapon {
    bool InHand = false;
    std::string Detail;

    static HeldWeapon Of(NodeHandle model);
};

}  // namespace zq
