#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "App/Registry/LoadGate.h"
#include "Base/Task.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Engine/Scene/Node.h"
#include "Game/Character/Step3Loot.h"
#include "Protocol/ZqWire.h"
#include "View/Assets/Ground/ZqGroundNames.h"

namespace zq {

class LoginContext;
class InputSystem;
class Step3Model;
class ZqGroundItemTag;
class ZqWorldView;
struct ItemDef;

/// The items lying on the ground as the world shows them: a scene object per box of the login's character model,
/// dressed with the item's own model or a generated one, seated on the ground, shown within range, tinted under the
/// pointer and expired after a minute. A feature of the login; its objects go with it.
class GroundItems {
public:
    static constexpr float ShowRange = 900;
    /// The entry's loading screen waits for the items lying this near to be posed.
    static constexpr float GateRange = 900;
    static constexpr float ExpirySeconds = 60;
    static constexpr float ReplaceSeconds = 0.5f;
    static constexpr float GroundWindow = 120;
    static constexpr float MaxTiltDegrees = 35;
    static constexpr Color TakeTint{100 / 255.0f, 1, 100 / 255.0f, 1};
    static constexpr Color RefuseTint{1, 100 / 255.0f, 100 / 255.0f, 1};

    /// Items on the ground show their models; off, each lies as the flat icon of its item. On for every run; a box
    /// is dressed by what it says when the box comes.
    static inline bool Ground3D = true;
    static constexpr float IconHalf = 2.5f;
    static constexpr float IconPickHalfHeight = 0.3f;
    static constexpr float IconShadowSide = 3.75f;
    static constexpr float IconShadowAlpha = 0.55f;

    explicit GroundItems(LoginContext& context);
    GroundItems(const GroundItems&) = delete;
    GroundItems& operator=(const GroundItems&) = delete;
    ~GroundItems();

    /// The money pouches on boxes and the results of taking them.
    bool OnMoneyPacket(ZqOp op, ByteView body);
    void OnBoxChanged(uint16_t box, bool removed);
    /// The tick "ground": range, re-seating, expiry and the pointer's tint.
    void TickGround();
    /// The name labels of the boxes near the avatar while Alt is held: the nearest, stacked, handed to the HUD.
    void TickGroundNames();

    NodeHandle BoxView(uint16_t box) const;
    int GroundShown = 0;
    int GroundExpired = 0;
    int GroundEquip = 0;
    int GroundProcedural = 0;
    int GroundIcons = 0;
    /// Money pouches attached to their ground boxes, and pick-up answers read.
    int MoneyBoxes = 0, MoneyTakes = 0;
    /// The labels of the last frame, nearest first, and the label of the box under the pointer.
    std::vector<GroundNameCand> GroundNames;
    std::optional<GroundNameCand> HoverLabel;

private:
    GateAnswer GateCheck() const;
    void PlaceBox(NodeHandle node, const GroundItem& item);
    void Hover(const InputSystem* devices, ZqWorldView& world);
    bool GroundNameOf(const NodeHandle& node, const GroundItem& item, glm::vec3 self, int race, GroundNameCand& out);
    Task<> DressGroundItem(NodeHandle root, GroundRef item);
    /// The flat dressing of `Ground3D` off: an equipment part's own model laid flat, or else the item's icon.
    Task<> DressGroundLegacy(NodeHandle root, GroundRef item, Handle<ZqGroundItemTag> tag);
    void DressIcon(NodeHandle root, const GroundItem& item, Handle<ZqGroundItemTag> tag);
    /// The item's icon as the HUD's windows show it; none without a definition or a HUD.
    SpritePtr ItemIcon(const ItemDef* def) const;

    LoginContext& _context;
    Step3Model* _model;
    std::map<uint16_t, NodeHandle> _views;
    std::vector<uint16_t> _expired;
    std::vector<GroundNameCand> _shown;
    int _hover = -1;
};

}  // namespace zq
