#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Component.h"

namespace zq {

/// On the root of an item lying on the ground: what the ground visuals found out about its posed model and what the
/// controller asks them to tint and make glint.
class ZqGroundItemTag final : public Component {
public:
    /// The height of the model's top in the root's space, where its label goes.
    float Top = 0;
    /// The height of the posed model's lowest point.
    float Bottom = 0;
    bool Posed = false;
    /// The renderers that a hover tint colours.
    std::vector<Handle<Renderer>> Tintable;
    /// The item's glint colour; alpha 0 for none.
    Color Glow{0, 0, 0, 0};
    std::string Source;
    std::string Model;
};

}  // namespace zq
