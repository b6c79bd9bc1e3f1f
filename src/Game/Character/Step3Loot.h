/*
 * Separates the rules of looting from the state they work on. The functions in ZqLootRules get
 * everything they need as arguments and judge one situation, while Step3Loot keeps the boxes,
 * supplies the model's values and sends the resulting TakePlan. Step3Loot also remembers the time
 * of the last take and the single throw still waiting for its answer.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/Items/ZqMoneyBox.h"
#include "Game/World/GameClock.h"
#include "Net/Feeds/Character/Step3Sink.h"

namespace zq {

class Step3Model;
struct ItemDef;

/// One ground box in sight.
struct GroundItem {
    GroundBox Box;
    glm::vec3 Pos{};
    // True when the box was reported as just created.
    bool Fresh = false;
    // Left empty when OnBox builds the entry.
    std::shared_ptr<ZqMoneyBox> Money;

    // Both values must match; either one alone is an ordinary box.
    bool Sealed() const { return static_cast<int>(Box.Table) == 255 && Box.ItemIndex == 0xFFFF; }
    const ItemDef* Def() const;
};

using GroundRef = std::shared_ptr<GroundItem>;

/// What taking a box comes to.
struct TakePlan {
    enum class TakeStep : uint8_t { Send = 0, Approach = 1, Refused = 2 };

    TakeStep Step = TakeStep::Send;
    // Has meaning only with Send: the serial of the held stack to join, or 0xFFFF for none.
    uint16_t AddSerial = 0;
    // Text id of the reason for a refusal, 0 for the other steps.
    int32_t Text = 0;

    std::string ToString() const;
};

/// Who may take a box, which stack it joins and where to stop when walking to it.
namespace ZqLootRules {
// Wider than TakeRange, so the nearest box found may first have to be walked to.
constexpr float KeyRange = 200;
constexpr float TakeRange = 30;
// Must stay below TakeRange, or a character stopping at ApproachPoint would still be too far away
// to take the box.
constexpr float ApproachStop = 27;
constexpr int MaxOverlap = 9999;
constexpr int64_t SendGapMs = 500;
// Nobody and Anyone share the number space of character serials, so neither value can serve as a
// real owner.
constexpr uint32_t Nobody = 0xFFFFFFFE;
constexpr uint32_t Anyone = 0xFFFFFFFF;
constexpr int TextBagFull = 364;
constexpr int TextTrade = 365;
constexpr int TextNotYours = 118;

using PartyTest = std::function<bool(uint32_t)>;
using LockTest = std::function<bool(const InvItem&)>;

bool Overlap(int serverTable);
uint32_t EffectiveOwner(uint8_t state, uint32_t owner, uint8_t race, int myRace, uint32_t self,
                        const PartyTest& isParty, int partyLootMode);
GroundRef Nearest(const std::map<uint16_t, GroundRef>& boxes, glm::vec3 self,
                  const std::function<uint32_t(const GroundItem&)>& owner, uint32_t selfSerial);
// Expects the result of EffectiveOwner, not the raw owner of the box.
bool MayTake(uint32_t effectiveOwner, uint32_t self, const PartyTest& isParty);
HeldItem ChooseStack(const ItemBag& items, int currentBag, int bagNum, int table, uint16_t index, int amount,
                     const LockTest& locked, int cap);
bool StackRoomForServer(const ItemBag& items, int table, uint16_t index, int amount, const LockTest& locked, int cap);
TakePlan Plan(float distance, bool trading, bool mayTake, const HeldItem& stack, bool freeSlot, bool serverMayStack);
glm::vec3 ApproachPoint(glm::vec3 self, glm::vec3 box);
}  // namespace ZqLootRules

/// The ground boxes in sight, taking them and throwing items down. Owned by `Step3Model`.
class Step3Loot {
public:
    // After this long an unanswered throw no longer blocks the next one.
    static constexpr int64_t PendingTimeoutMs = 10000;

    explicit Step3Loot(Step3Model& model) : _m(model) {}

    void OnBox(const GroundBox& box, bool created);
    void OnBoxState(uint16_t box, uint32_t owner, uint8_t state);
    void OnBoxDestroy(uint16_t box);
    void OnTake(int8_t err, const NetItem& item);
    void OnTakeMerge(int8_t err, uint16_t serial, uint8_t amount);
    void OnThrow(uint8_t err);

    uint32_t OwnerOf(const GroundItem& g) const;
    bool MayTake(const GroundItem* g) const;
    GroundRef NearestLoot(glm::vec3 self) const;
    HeldItem StackFor(const GroundItem* g) const;
    TakePlan PlanTake(const GroundItem& g, glm::vec3 self) const;
    bool Take(const GroundRef& g, glm::vec3 self, TakePlan& plan);
    bool Take(const GroundRef& g);
    /// Refused while another throw waits for its answer.
    bool Throw(const HeldItem& item, int num);

    // Keyed by box index, which also fixes the order in which Nearest visits the boxes.
    std::map<uint16_t, GroundRef> Ground;
    // TakeSends includes the requests counted in TakeMergeSends.
    int Takes = 0, TakeErrors = 0, TakeSends = 0, TakeMergeSends = 0, TakeRefusals = 0;
    int32_t LastTakeText = 0;
    int ThrowErrors = 0, ThrowRefusals = 0;
    uint8_t LastThrowError = 0;

    // Carries the box index, and true when the box is gone.
    Signal<uint16_t, bool> BoxChanged;

private:
    /// The model's one rule of what stays where it is.
    ZqLootRules::LockTest Locked() const;

    Step3Model& _m;
    int64_t _lastTakeSend = LongAgoMs;
    // 0xFFFF means that no throw is waiting; the count and the time below belong to this serial.
    uint16_t _throwSerial = 0xFFFF;
    int _throwNum = 0;
    int64_t _throwSince = LongAgoMs;
};

}  // namespace zq
