#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Component.h"

namespace zq {

/// What the scene object of an item lying on the ground shows and how far it has been placed. On the object that
/// the world view creates; written by the ground visuals (what they found of the posed model, what to tint and make
/// glint) and by the controller's ground tick.
class ZqGroundItemTag final : public Component {
public:
    /// The key of the item in the ground table.
    uint16_t Box = 0;
    float Created = 0;
    std::vector<Handle<Renderer>> Tintable;
    /// Height of the item's top above the origin, where its name label sits.
    float Top = 6;
    uint8_t Table = 0;
    uint16_t ItemIndex = 0;
    bool Sealed = false;
    bool Grounded = false;
    float LastPlace = 0;
    /// Whether a posed model was found, and the height of its lowest point.
    bool Posed = false;
    float Bottom = 0;
    /// Just dropped, so it may tumble.
    bool Fresh = false;
    /// A model file, or "icon".
    std::string Model;
    /// "equip" or "icon".
    std::string Source;
    /// The item's glint colour; alpha 0 for none.
    Color Glow{0, 0, 0, 0};
    std::string LabelName;
    Color LabelColour{1, 1, 1, 1};
    /// The item or money record the label was made for.
    std::any LabelOf;
};

}  // namespace zq
