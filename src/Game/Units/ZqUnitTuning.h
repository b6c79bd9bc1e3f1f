#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitState.h"

namespace zq {

struct InvItem;

/// The model behind the unit workshop: a working copy of one unit's parts, magazines and spare packs, the
/// candidates to pick from, the fee, and the commit that sends its requests one at a time, each after the answer
/// to the one before. Works on a `ZqUnitState` that the controller owns; builds frames and sends nothing itself.
class ZqUnitTuning {
public:
    // What the workshop changes is numbered: 0 to 5 the part categories, then the magazines, then the packs.
    static constexpr int MagCode = UnitPart::Parts;
    static constexpr int PackCode = MagCode + ZqUnitSlot::Mags;
    static constexpr int Codes = PackCode + ZqUnitSlot::Packs;
    static constexpr int Mags = ZqUnitSlot::Mags;
    static constexpr int Packs = ZqUnitSlot::Packs;
    static constexpr int Targets = Mags + Packs;
    static constexpr int Strip = 5;
    static constexpr int TextNoMoney = 485;

    explicit ZqUnitTuning(ZqUnitState& units) : Units(units) { Clear(); }

    // Loading
    void Clear();
    void Unload() { Clear(); }
    bool Loaded() const { return Slot >= 0; }
    ZqUnitSlot* Unit() const;
    static int KeySlot(const InvItem* key);
    bool Load(std::shared_ptr<const InvItem> key);
    void Reload();

    // The working copy
    uint32_t Original(int code) const;
    uint32_t Working(int code) const;
    void SetWorking(int code, uint32_t value);
    bool Pending(int code) const;
    bool Differs() const;
    int64_t Fee() const;
    int MagazineCount(int k) const;
    bool MagazineLocked(int k) const;
    int PackCapacity() const;
    bool PackLocked(int i) const { return i >= PackCapacity(); }
    bool TargetLocked(int t) const;
    float Durability() const;
    bool CanRepair() const { return Loaded() && Durability() < 1; }

    // Candidates and picking
    std::vector<int> Candidates() const;
    bool MasteryOk(const ZqUnitRecords::MasteryNeeds& needs) const;
    int Offset() const;
    void SetOffset(int offset);
    bool CanPrev() const { return Offset() > 0; }
    bool CanNext() const;
    int CandidateAt(int i) const;
    void SelectCategory(int category);
    bool SelectTarget(int target);
    bool PressAmmo(int target);
    bool Pick(int i);
    bool Revert(int code);

    // Requests; none when there is nothing to send.
    std::optional<Bytes> BuildRepair() const;
    std::optional<Bytes> BuildTuning() const;
    std::optional<Bytes> BuildBulletFill() const;
    std::optional<Bytes> BuildPackFill() const;

    // The commit
    int Confirm(int64_t money);
    /// The next request of a running commit; the window calls it every frame and sends what it returns.
    std::optional<Bytes> Advance();
    void Finish();
    void Abort();

    // Answers: 0, the server's code, or 255 for an empty or short answer.
    int OnTuningResult(ByteView body, uint32_t& rizazi, uint32_t& gold);
    int OnBulletResult(ByteView body, uint32_t& rizazi, uint32_t& gold);
    int OnPackResult(ByteView body, uint32_t& rizazi, uint32_t& gold);
    int OnRepairResult(ByteView body, uint32_t& rizazi);

    ZqUnitState& Units;
    std::function<int()> AvatarLevel = [] { return 1; };
    /// The character's level in a mastery; without it every requirement counts as met.
    std::function<int(int code)> MasteryOf;
    float TaxRate = 0.1f;
    int Slot = -1;
    std::shared_ptr<const InvItem> Key;
    UnitPartBytes Parts{};
    std::array<uint32_t, Mags> Bullet{};
    std::array<uint32_t, Packs> Spare{};
    int Tab = 0;
    int Category = 0;
    int AmmoTarget = 0;
    int Step = 0;
    bool Waiting = false;
    int Commits = 0;
    int Errors = 0;
    bool Finished = false;

private:
    bool PartsTab() const { return Tab == 0; }
    bool FitsWeapon(int bullet) const;
    /// Settles the shared start of a commit answer: the answer read through its record, or nothing when the commit
    /// failed and `result` holds why.
    template <class Answer>
    std::optional<Answer> Answered(ByteView body, int& result);

    std::array<int, UnitPart::Parts> _offset{};
    int _ammoOffset = 0;
};

}  // namespace zq
