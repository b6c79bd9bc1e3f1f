#pragma once

#include <array>
#include <cstdint>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Protocol/ZqOp.h"

namespace zq {

class ZqGameApp;

/// The own character's possessions and the trades of each login: makes the character and trade models for every new
/// session, routes their zone messages to them and ticks them. Lives as long as the controller; the models live in
/// the login's scope.
class Step3Feature {
public:
    static constexpr uint16_t NoEquip = 0xFFFF;
    static constexpr uint16_t NoClass = 0xFFFF;

    explicit Step3Feature(ZqGameApp& app);

    /// The new-session steps: the character model, then the trade model on it.
    void NewStep3();
    void NewStep4();
    bool OnStep3Packet(ZqOp op, ByteView body);
    bool OnStep4Packet(ZqOp op, ByteView body);
    void TickStep3();
    /// Asks to put on a bag item; its answer moves the item into its worn slot.
    bool EquipItem(const HeldItem& item);

    std::array<uint16_t, 3> ClassHistory{NoClass, NoClass, NoClass};
    int ClassIndex = -1;  ///< Of the selected character's class; -1 when unknown.
    uint16_t PendingEquip = NoEquip;

private:
    void OnBaseDownload(ByteView body);
    void OnItemInserted(ByteView body);

    ZqGameApp& _app;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
