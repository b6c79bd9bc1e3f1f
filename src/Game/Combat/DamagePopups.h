#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

enum class DamageKind : uint8_t { Hit = 0, Critical = 1, Miss = 2, Block = 3, Counter = 4 };

/// How one damage figure is shown.
struct DamageText {
    DamageKind Kind = DamageKind::Hit;
    int Value = 0;
    std::string Text;

    static DamageText From(uint16_t damage, bool critical);
    /// The damage that counts: blocks and counters do none.
    static int Applied(uint16_t damage) { return damage > 65533 ? 0 : damage; }
};

/// One damage number waiting to be shown.
struct DamagePopup {
    CombatKind Kind = CombatKind::Player;
    uint32_t Serial = 0;
    DamageText Text;
    bool OnSelf = false;
    float Time = 0;  ///< Real clock.
    int Style = 0;   ///< 0 on the avatar, 2 dealt by the avatar, 3 between others.
    bool Held = false;
    int Id = 0;
};

/// The damage numbers of the combat model, oldest first. They are created held and released at the moment the blow
/// lands; the HUD takes each one once.
class DamagePopups {
public:
    static constexpr size_t MaxPopups = 64;
    static constexpr float HeldPopupTimeout = 3;

    void Add(DamagePopup popup);
    /// The newest held number of the object is released, with its figure replaced.
    void ReleasePopupsAs(CombatKind kind, uint32_t serial, int value);
    void ReleasePopups(CombatKind kind, uint32_t serial);
    /// One hit of several: a released copy with this figure; the held one stays for the rest.
    void ReleasePopupPart(CombatKind kind, uint32_t serial, int value, float now);
    /// The numbers due now that `shown` does not hold yet.
    int TakeDuePopups(std::set<int>& shown, float now, std::vector<DamagePopup>* due) const;

    std::deque<DamagePopup> Items;

private:
    DamagePopup* NewestHeld(CombatKind kind, uint32_t serial);

    int _popId = 0;
};

}  // namespace zq
