#pragma once

#include "Base/Json.h"
#include "content/Toolkit/Mesh.h"

namespace zq::content {

/// The colours of a landscape and of what is built in it.
struct Theme {
    Paint Grass;
    Paint LushGrass;
    Paint Soil;
    Paint Rock;
    Paint Leaves;
    Paint Blossom;
    Paint Bark;
    Paint Stone;
    Paint Plaster;
    Paint Roof;
    Paint Banner;
    Paint Water;
    Paint Zenith;
    Paint Horizon;
};

Theme ReadTheme(const Json& source);

}  // namespace zq::content
