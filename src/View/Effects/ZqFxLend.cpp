// Lending: a skill or force that moves but has no effect of its own shows the effects of a similar record.
#include <algorithm>
#include <set>

#include "View/Effects/ZqFxData.h"

namespace zq::ZqFxData {

namespace {

std::vector<LendRule> MakeLent() {
    std::vector<LendRule> rules;
    for (int skill = 49; skill <= 60; ++skill)
        rules.push_back({{0, skill}, {1, 19}, 7});
    rules.push_back({{0, 48}, {1, 17}, 7});
    rules.push_back({{0, 18}, {0, 12}, 0});
    rules.push_back({{0, 19}, {0, 3}, 0});
    rules.push_back({{0, 20}, {0, 14}, 0});
    rules.push_back({{1, 11}, {1, 16}, 0});
    rules.push_back({{1, 23}, {1, 16}, 0});
    rules.push_back({{1, 22}, {1, 18}, 0});
    return rules;
}

const LendRule* RuleFor(std::pair<int, int> key) {
    for (const LendRule& rule : Lent)
        if (rule.Borrower == key) return &rule;
    return nullptr;
}

/// The nearest drawn force of the same motion and element that has not borrowed itself; ties go to the higher index,
/// and a donor not yet used wins over the nearest.
SfFx* NearestForce(Store& store, const SfFx& borrower, const std::set<std::pair<int, int>>& used) {
    std::vector<SfFx*> candidates;
    for (auto& [key, record] : store.Sf) {
        if (key.first != 1 || &record == &borrower || !Drawn(record) || record.LentFrom) continue;
        if (record.Motion != borrower.Motion || record.Group != borrower.Group) continue;
        candidates.push_back(&record);
    }
    std::ranges::sort(candidates, [&](const SfFx* a, const SfFx* b) {
        const int da = std::abs(a->Index - borrower.Index), db = std::abs(b->Index - borrower.Index);
        return da != db ? da < db : a->Index > b->Index;
    });
    for (SfFx* candidate : candidates)
        if (!used.contains({1, candidate->Index})) return candidate;
    return candidates.empty() ? nullptr : candidates.front();
}

}  // namespace

const std::vector<LendRule> Lent = MakeLent();
bool LendEffects = true;

void Lend(Store& store) {
    std::set<std::pair<int, int>> used;
    // The map is ordered by table, then index, which is the order lending walks in.
    for (auto& [key, record] : store.Sf) {
        if (key.first > 1) break;
        if (Drawn(record) || record.Motion == 255) continue;
        if (key.first == 0 && record.Group && StartsWithIgnoreCase(*record.Group, "Race")) continue;
        int level = 0;
        SfFx* donor = nullptr;
        if (const LendRule* rule = RuleFor(key)) {
            level = rule->Level;
            const auto found = store.Sf.find(rule->Donor);
            donor = found == store.Sf.end() ? nullptr : &found->second;
        }
        if (!donor) {
            if (key.first != 1) continue;
            donor = NearestForce(store, record, used);
            if (!donor) continue;
        }
        if (!Drawn(*donor)) continue;
        used.insert({donor->Table, donor->Index});
        const bool sameTable = donor->Table == record.Table;
        for (const FxRef& effect : donor->Effects) {
            if (donor->Table == 1 && record.Table != 1 && level > 0 && effect.Level != level && effect.Level >= 0)
                continue;
            FxRef copy = effect;
            copy.Tier = sameTable ? effect.Tier : -1;
            copy.Level = sameTable ? effect.Level : -1;
            record.Effects.push_back(std::move(copy));
        }
        if (record.Sounds.empty() && sameTable) record.Sounds = donor->Sounds;
        record.LentFrom = std::pair(donor->Table, donor->Index);
        ++store.Lent;
    }
}

}  // namespace zq::ZqFxData
