#pragma once

#include <array>
#include <cstdint>

#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"

namespace zq {

class Step4Model;

/// The upgrade window: an item, a talic, up to four jewels and the tool, and the answers that add or remove a level.
/// Owned by `Step4Model`.
class Step4Upgrade {
public:
    static constexpr uint16_t RestorationTalic = 33;

    explicit Step4Upgrade(Step4Model& model) : _m(model) {}

    // The upgrade word
    static int Rank(uint32_t upt);
    static int SocketLimit(uint32_t upt) { return upt == 0xFFFFFFFF ? 0 : static_cast<int>(upt >> 28); }
    static int TalicOf(int resourceIndex) {
        return resourceIndex >= 20 && resourceIndex <= 32 ? resourceIndex - 20 : 15;
    }
    static bool IsResistTalic(int kind) { return kind >= 7 && kind <= 10; }
    static int TalicKindOf(const InvItem& item);
    static int UpgradeSlotOf(const InvItem& item);
    static int UpgradeResultSound(uint8_t err);

    void OpenUpgrade(const HeldItem& tool);
    void CloseUpgrade();
    int PutUpgrade(const HeldItem& item);
    /// Empties one slot: 0 the item, 1 the talic, 2 to 5 the jewels. Raises no change: the window redraws anyway.
    void ClearSlot(int slot);
    int TalicRefusal(const HeldItem& talic) const;
    /// Refused while an earlier request waits for its answer.
    bool Upgrade();
    void OnUpgradeResult(uint8_t err);
    void OnDowngradeResult(uint8_t err);

    bool UpgradeOpen = false;
    HeldItem UpgItem;
    HeldItem UpgTalic;
    HeldItem UpgTool;
    std::array<HeldItem, 4> UpgJewels{};
    int Upgrades = 0;
    int UpgradeResults = 0;
    uint8_t LastUpgradeResult = 255;
    Signal<int> UpgradeSound;

private:
    /// What a request named: the answer acts on these, whatever the window holds by then.
    struct Sent {
        HeldItem Item;
        HeldItem Talic;
        std::array<HeldItem, 4> Jewels{};
    };

    void Consume(const HeldItem& item);
    void ClearMaterials(const Sent& sent);

    Step4Model& _m;
    bool _upgPending = false;
    Sent _sent;
};

}  // namespace zq
