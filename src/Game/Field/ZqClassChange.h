#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Game/Tables/ZqField.h"
#include "Protocol/ZqOp.h"

namespace zq {

struct ItemDef;

/// Class change of one character: the promotion request with its answer, the reward choice, the class reset and
/// the class index and history that they change. Those two belong to the character's model and are only borrowed.
/// Owned by the class feature of the login; sends through `Send`.
class ZqClassChange {
public:
    static constexpr int TextTwice = 488, TextNotYet = 489, TextConfirm = 490, TextConfirmReward = 491,
                         TextBecame = 492, TextChanged = 493, TextInitDone = 2069;
    static constexpr uint8_t NoReward = 255, RefineType = 2;
    static constexpr size_t MostRewards = 6;

    using Reward = std::pair<const ItemDef*, int32_t>;

    ZqClassChange(std::array<uint16_t, 3>& history, int& classIndex) : _history(history), _index(classIndex) {}

    const ClassDef* Current() const { return ZqField::ClassByIndex(_index); }
    /// NPC code 12: asks whether a promotion is possible.
    bool Ask();
    /// NPC code 21: the class reset.
    bool Refine();
    /// What the reward window offers for `c`: at most six existing items.
    static std::vector<Reward> Rewards(const ClassDef& c);
    /// Whether the confirmed class `c` goes with a reward choice.
    bool OffersReward(const ClassDef& c) const;
    bool Select(const ClassDef& c, uint8_t reward);
    bool OnPacket(ZqOp op, ByteView body);
    void Tick(int64_t nowMs) { Waiting.Tick(nowMs); }

    ZqPendingMark Waiting;
    bool Rewarded = false;
    const ClassDef* Pick = nullptr;
    int Changes = 0;

    Hook<bool(const Bytes&)> Send{"ZqClassChange.Send"};
    Hook<void(const std::string&)> Say{"ZqClassChange.Say"};
    Hook<void(const std::string&)> Box{"ZqClassChange.Box"};
    Hook<void(const std::string&)> Log{"ZqClassChange.Log"};
    Hook<int64_t()> NowMs{"ZqClassChange.NowMs"};
    /// The candidates and the base class whose skills they show.
    Hook<void(const std::vector<const ClassDef*>&, const ClassDef*)> OpenChoice{"ZqClassChange.OpenChoice"};
    /// The change went through: the new class code, for the character slot and the windows.
    Hook<void(const std::string& code)> Changed{"ZqClassChange.Changed"};
    /// The class went back to the first: its code, for the character slot. A reset is no promotion: it plays no
    /// class effect and leaves the HUD's class events alone.
    Hook<void(const std::string& code)> Reset{"ZqClassChange.Reset"};

private:
    void SayText(int id) const;

    std::array<uint16_t, 3>& _history;
    int& _index;
};

}  // namespace zq
