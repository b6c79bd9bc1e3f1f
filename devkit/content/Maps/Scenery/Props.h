#pragma once

#include <string_view>

#include "content/Maps/Theme.h"
#include "content/Toolkit/Model.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {

/// Sculpts what the seasons leave alone into `wood` and what they tint into `leaves`.
using PropSculptor = void (*)(Sculptor& wood, Sculptor& leaves, const Theme& theme);

/// A kind of object that maps place many times.
struct PropKind {
    std::string_view Name;
    PropSculptor Sculpt;  ///< None for the tuft of grass, which is a picture on cards.
    float Room;           ///< How far it keeps from paths, buildings and others of its size.
    float Sway;           ///< How far the wind bends it.
    bool CastsShadow;
    bool Solid;  ///< Something nobody walks through, such as a crate, a bole or a bush, where a map places it by hand.
};

/// Throws for an unknown kind.
const PropKind& PropNamed(std::string_view name);

Model MakeProp(const PropKind& kind, const Theme& theme);

}  // namespace zq::content
