#pragma once

#include "content/Characters/People/Body.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {

void SculptFace(Sculptor& sculptor, const Body& body, int look);

/// Hair, and the ears and tail that share its colour; for the stone folk, a crest.
void SculptHair(Sculptor& sculptor, const Body& body, int look);

/// The armour set's helmet, wide enough for the hair that stays on under it.
void SculptHelmet(Sculptor& sculptor, const Body& body);

}  // namespace zq::content
