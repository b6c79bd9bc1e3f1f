#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
struct _insert_item_inform_zocl;
namespace ZqUiKit {
struct MessageBox;
}

/// The own character's possessions and the trades of one login: wires the login's character and trade models to the
/// session and the combat model, routes their zone messages to them and ticks them. A feature of the login.
class Step3Feature {
public:
    static constexpr uint16_t NoEquip = 0xFFFF;
    static constexpr uint16_t NoClass = 0xFFFF;

    explicit Step3Feature(LoginContext& context);

    bool OnStep3Packet(ZqOp op, ByteView body);
    bool OnStep4Packet(ZqOp op, ByteView body);
    void TickStep3();
    /// Asks to put on a bag item; its answer moves the item into its worn slot.
    bool EquipItem(const HeldItem& item);
    /// Asks a player in view to trade; false for anything but a player.
    bool TradeAsk(const EntityRef& entity);
    /// Opens the upgrade window on the upgrade tool; false for any other item.
    bool UseTool(const HeldItem& item);

    std::array<uint16_t, 3> ClassHistory{NoClass, NoClass, NoClass};
    int ClassIndex = -1;  ///< Of the selected character's class; -1 when unknown.
    uint16_t PendingEquip = NoEquip;
    /// Shops that the server opened for this character.
    int ShopOpens = 0;
    /// The character model's last notice in a box (a trade's summary, a refusal); a newer one replaces it.
    std::shared_ptr<ZqUiKit::MessageBox> Notice;

private:
    void OnBaseDownload(ByteView body);
    void OnItemInserted(const _insert_item_inform_zocl& inserted);
    void WireStep3();
    void WireStep4();

    LoginContext& _context;
};

}  // namespace zq
