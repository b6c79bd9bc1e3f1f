/*
 * Holds what the server last said about premium time, trunk pages and the auto-loot switch, and
 * answers questions about it for the interface. Three independent groups of fields are filled by
 * OnInfo, OnPages and OnAutoLootState, each with its own known flag and packet counter. Listeners
 * of Changed learn that something moved, not which group. Time questions go through the injected
 * clock.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Extension/ServiceTime.h"

namespace zq {

/// The premium account of one session: whether it runs and until when, its bonuses, the account trunk's pages and
/// the auto-loot switch. The controller keeps one per session and hands it (90,6), (90,7) and (90,9).
class ZqPremium {
public:
    static constexpr int BonusCount = 8;
    static constexpr uint8_t GoodTable = 254;
    static constexpr uint16_t GoodStoreBase = 65280;
    static constexpr int MaxTrunkPages = 12;

    // The order is the index into Bonus, so a new kind needs a matching place in the message, in
    // BonusCount and in BonusFormat.
    enum class BonusKind : int32_t {
        Exp,
        AnimusExp,
        Mastery,
        ForceMastery,
        LootRolls,
        MineSpeed,
        MineRate,
        DeathExpLoss
    };
    // Values are cast straight from the message byte, so their order must not change.
    enum class AutoLootResult : uint8_t { State, Changed, Same, NotStored };

    struct Info {
        uint8_t Ver = 0;
        bool Active = false;
        bool AutoLoot = false;
        uint32_t Until = 0;
        uint32_t Remain = 0;
        std::array<uint16_t, BonusCount> Bonus{};
    };

    // Filled by position in ParseAutoLootState: reordering the two flags would swap them silently.
    struct AutoLootState {
        bool Wanted = true;
        bool Available = false;
        AutoLootResult Result = AutoLootResult::State;
    };

    // Also filled by position, in the order base, usable, shown.
    struct Pages {
        int32_t Base = 0;
        int32_t Usable = 0;
        int32_t Shown = 0;
    };

    explicit ZqPremium(SecondsClock now = {}) : Now(std::move(now)) {}

    static bool ParseInfo(ByteView body, Info& info);
    static bool ParsePages(ByteView body, Pages& pages);
    static bool ParseAutoLootState(ByteView body, AutoLootState& state);

    bool OnInfo(ByteView body);
    bool OnPages(ByteView body);
    bool OnAutoLootState(ByteView body);

    static Bytes AutoLootSetBody(bool on);
    /// A negative argument toggles.
    bool AutoLootTarget(int32_t arg) const { return arg < 0 ? !AutoLootWanted : arg == 1; }
    // All three are needed: a state message has arrived, the server allows the feature, and
    // premium is active.
    bool AutoLootSwitchEnabled() const { return AutoLootSwitchKnown && AutoLootAvailable && Active; }
    std::string AutoLootHint() const;
    std::vector<std::string> AutoLootLines() const;

    int64_t Remaining() const;
    bool ShowIndicator() const { return Active && Remaining() > 0; }
    std::string IndicatorText() const;
    std::vector<std::string> BonusLines() const;
    std::string Tooltip() const;

    /// "1d 0h", "59min", "0s": the wording of every service duration.
    static std::string Duration(int64_t seconds);
    static std::string Multiplier(uint16_t hundredths);
    static std::string BonusFormat(BonusKind kind);
    static std::string EndText(uint32_t unix);
    // The base itself is excluded, so in table 254 the goods are 65281 to 65535.
    static bool IsGood(uint8_t table, uint16_t store) { return table == GoodTable && store > GoodStoreBase; }
    static std::string GoodName(int32_t days);
    static int PluralForm(std::string_view language, int64_t n);

    bool Known = false;
    bool Active = false;
    // Whether auto loot is in force according to the premium message; the player's choice is kept
    // apart in AutoLootWanted.
    bool AutoLoot = false;
    uint32_t Until = 0;
    uint32_t RemainAtReceipt = 0;
    // Clock reading in seconds at the last accepted premium message.
    double ReceivedAt = 0;
    std::array<uint16_t, BonusCount> Bonus{};
    bool PagesKnown = false;
    int32_t BasePages = 0;
    int32_t PutPages = 0;
    int32_t ShowPages = 0;
    int32_t InfoPackets = 0;
    int32_t PagesPackets = 0;
    int32_t AutoLootPackets = 0;
    SecondsClock Now;
    Signal<> Changed;
    bool AutoLootSwitchKnown = false;
    // Starts as on, so a toggle before the first state message asks for off.
    bool AutoLootWanted = true;
    bool AutoLootAvailable = false;
    AutoLootResult LastAutoLootResult = AutoLootResult::State;

private:
    // Without a clock the time stays at 0, so no time passes between receipt and reading.
    double Clock() const { return Now ? Now() : 0.0; }
};

}  // namespace zq
