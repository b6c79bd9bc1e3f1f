#pragma once

#include <string_view>

#include "content/Characters/Creatures/Creature.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {

/// The two colours in which kinds of one species differ.
struct Coat {
    Paint Main;
    Paint Second;
};

/// Sculpts a beast, a spirit or a field machine and returns its skeleton. Throws for an unknown species.
Creature SculptSpecies(std::string_view species, Sculptor& sculptor, Coat coat);

}  // namespace zq::content
