#pragma once

#include <span>
#include <string>
#include <string_view>

#include "content/Toolkit/Model.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {

/// A weapon is modelled standing on its grip, with its point up and its edge towards +Z.
struct Weapon {
    std::string_view Kind;   ///< The word in its file's name that chooses the wielder's clips.
    std::string_view Style;  ///< The posture and the attack of "characters/motions.json" that go with it.
    void (*Sculpt)(Sculptor&);
    float BladeFrom;  ///< Trails are drawn between these two heights; shots leave at the second.
    float BladeTo;
};

inline constexpr const char* ShieldPath = "Item/Shield/COM_ARMOR_SHIELD_001.glb";

/// In the order of their item indexes.
std::span<const Weapon> Weapons();

std::string WeaponPath(const Weapon& weapon);
Model MakeWeapon(const Weapon& weapon);

/// The pair of swords, one in each hand: two blades, each a node of its own that hangs on its hand.
const Weapon& DualSwords();
std::string DualSwordsPath();
Model MakeDualSwords();

Model MakeShield();

}  // namespace zq::content
