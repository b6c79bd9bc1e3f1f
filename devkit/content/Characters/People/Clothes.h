#pragma once

#include "content/Characters/People/Body.h"
#include "content/Toolkit/Model.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {

/// The looks that character creation offers for each part.
inline constexpr int LookCount = 5;

/// The colours and the cut of a set of clothes.
struct Outfit {
    Paint Cloth;
    Paint Trim;
    Paint Trousers;
    Paint Leather;
    bool LongCoat = false;
    bool Plated = false;
};

Outfit DefaultOutfit(const Body& body, int look);
Outfit ArmourOutfit(const Body& body);

void SculptUpper(Sculptor& sculptor, const Body& body, const Outfit& outfit);
void SculptLower(Sculptor& sculptor, const Body& body, const Outfit& outfit);
void SculptGloves(Sculptor& sculptor, const Body& body, const Outfit& outfit);
void SculptShoes(Sculptor& sculptor, const Body& body, const Outfit& outfit);

/// A rigid cape on a hinge that the client lets swing.
Model MakeCloak(const Body& body);

}  // namespace zq::content
