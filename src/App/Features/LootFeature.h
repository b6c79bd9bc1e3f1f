#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/Character/Step3Loot.h"

namespace zq {

class LoginContext;

/// Boxes on the ground and the bag's stacks of one login: taking a box (walking up to it first when it lies out of
/// reach), the nearest box for the loot key, merging one stack into another and throwing an item down once the
/// player has confirmed it. The question itself is the in-world screen's: it follows `ThrowAsked` and answers with
/// `AnswerThrow`. A feature of the login.
class LootFeature {
public:
    /// Arrivals at one box before its approach is given up.
    static constexpr int MaxApproaches = 4;
    static constexpr int TextThrow = 447;

    explicit LootFeature(LoginContext& context);
    /// Set by the vehicle rules for as long as they live: true while a battle unit is ridden or the siege kit is on.
    Hook<bool()> TakeBlocked{"LootFeature.TakeBlocked"};
    LootFeature(const LootFeature&) = delete;
    LootFeature& operator=(const LootFeature&) = delete;

    /// True when a take request was sent; `arrived` for the retry once an approach walk has ended. Nothing is taken
    /// while `TakeBlocked` answers true.
    bool TakeBox(const GroundRef& box, bool arrived);
    void ClickBox(uint16_t boxIndex);
    bool LootNearest();
    /// Part of the Step3 tick: the take that waited for the approach walk.
    void TickTakeApproach();
    void ForgetApproach() { _takeAfterApproach = nullptr; }
    GroundRef TakeAfterApproach() const { return _takeAfterApproach; }

    void MergeItems(const HeldItem& from, const HeldItem& to);
    /// One request per chunk that the stack cap allows; none onto a full stack or onto itself.
    static std::vector<Bytes> MergeFrames(const HeldItem& from, const HeldItem& to, int cap);

    /// Asks whether to throw the item (all of it without an amount); the answer throws it.
    void ConfirmThrow(const HeldItem& item);
    void ConfirmThrow(const HeldItem& item, int amount);
    /// The player's answer to the waiting throw question; false when none waits.
    bool AnswerThrow(bool yes);
    /// The text of the waiting question, empty when none waits.
    const std::string& ThrowQuestion() const { return _throwText; }
    Signal<const std::string&> ThrowAsked;

    int LootClicks = 0;
    int LootKeyTries = 0;
    int LootKeySends = 0;
    int MergeSends = 0;
    int Throws = 0;

private:
    LoginContext& _context;
    GroundRef _takeAfterApproach;
    int _takeApproaches = 0;
    HeldItem _throwItem;
    uint16_t _throwSerial = 0xFFFF;
    int _throwAmount = 0;
    std::string _throwText;
};

}  // namespace zq
