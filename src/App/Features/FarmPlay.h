#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Extension/SettingsText.h"
#include "Game/Items/UseDecision.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CombatModel;
class ItemUseFeature;
class LoginContext;
class Step3Model;

/// How the autofarm and the training pace their requests: a start that the player asked for is retried once when
/// the server was not ready, stop requests go at most once per 0.6 s and queries at most once per 2 s. Times are
/// real seconds since start-up. Each topic owns one.
struct FarmPacing {
    static constexpr double StopEvery = 0.6;
    static constexpr double QueryEvery = 2.0;
    static constexpr double PendingLapse = 5.0;
    static constexpr double NotReadyRetry = 1.5;
    static constexpr double MachineRetry = 0.6;

    /// 0 none pending, -1 marks a start asked by the player, else the time of the automatic retry.
    double RetryAt = -1;
    double LastStopSent = -10;
    double LastQuery = -10;

    /// A start that is not itself a retry.
    void PlayerStart() { RetryAt = -1; }
    /// True once when the retry's time has come.
    bool RetryDue(double now);
    /// After a refused start: true when the player had asked for it; either way nothing is pending after.
    bool TakePlayerStart();
    /// A refused start: the player's own start is tried again once, after 1.5 s when the server was not ready and
    /// after 0.6 s when it lacked the machine identity.
    void Refused(double now, bool notReady, bool noMachine);
    bool StopAllowed(double now);
    bool QueryAllowed(double now);
};

/// How the farm topics reach the zone server: `Send` takes a finished frame and answers whether it went out,
/// `Open` whether there is a zone connection. Made on the login's session; a test puts in its own.
struct FarmLink {
    Hook<bool(const Bytes&)> Send;
    Hook<bool()> Open;

    static FarmLink Of(const LoginContext& context);
    /// Frames the body and sends it; false for an empty body or when it did not go out.
    bool Post(ZqOp op, const Bytes& body) const;
};

/// The saved-settings key of a farm topic ("autofarm", "training") for this login's server and character: the
/// selected character slot's serial, else the avatar's.
std::string FarmSettingsKey(const LoginContext& context, std::string_view topic);
/// Whether the key of a topic's loaded settings still names this server and character; asked every decision, so it
/// builds no text.
struct FarmSettingsOwner {
    std::string Host;
    uint32_t Character = 0;
    bool Loaded = false;

    bool Same(const LoginContext& context) const;
    void Take(const LoginContext& context);
};
/// Reads and writes the saved settings; a write is flushed, and failures leave the settings as they were.
SettingsText::Getter SavedSettingsReader();
SettingsText::Setter SavedSettingsWriter();

/// The bag as a farm decision sees it: the items of storage 0 in the character model's order. Taken again for each
/// decision into the same buffers, so that a steady decision allocates nothing.
class FarmBag {
public:
    void Take(const Step3Model& step3);
    std::span<const ZqFarmItem> Items() const { return _items; }
    const ItemRef& RefOf(const ZqFarmItem& item) const;
    /// 0 HP, 1 FP, 2 SP by the item-use data; -1 for an item that is not a potion.
    static int PotionKind(const ZqFarmItem& item);
    int Count(int kind) const { return ZqAutofarmBrain::PotionCount(kind, _items, PotionKind); }

private:
    std::vector<ZqFarmItem> _items;
    std::vector<ItemRef> _refs;
};

/// HP (kind 0), FP (1) or SP (2) of the own character, now and at most.
int64_t FarmPoints(const CombatModel& combat, int kind);
int64_t FarmMaxPoints(const CombatModel& combat, int kind);

/// The potion that the shared step drank.
struct FarmPotion {
    int Kind = 0;
    ItemRef Item;
};

/// The potion step of both drivers: for each kind in order that `wanted` names, the best potion that automatic use
/// would send now, on the hot bar first; the first one found is used and the step ends.
std::optional<FarmPotion> DrinkPotion(std::span<const int> kinds, const std::function<bool(int kind)>& wanted,
                                      const FarmBag& bag, ItemUseFeature& items, const Step3Model& step3);

}  // namespace zq
