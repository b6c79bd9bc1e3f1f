/*
 * Works out which clips a player rig uses, by building names from a race prefix and a weapon kind
 * and looking them up in the model. AssignPlayerClips fills the rig's slots through the given
 * finder, with looser or unarmed names as fallbacks for some of them. A slot without a match holds
 * an empty string. SpawnClips later gathers the filled slots into one list, and the remaining
 * functions search an Animation's states by name.
 */
#include <algorithm>
#include <charconv>
#include <set>

#include "Base/Text.h"
#include "Engine/Animation/Animation.h"
#include "Game/Gestures/ZqGestures.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"

// The clip names of a player rig, from the race prefix and the weapon kind.
namespace zq {

namespace {

// An empty string is how the rig's name fields say that there is no clip; SpawnClips skips such
// names, and the sit and stand-up clips are tested for it before they play.
std::string Or(const std::optional<std::string>& name) {
    return name.value_or(std::string());
}

/// The second copy of a clip that a rig adds to cross-fade a clip into itself; it is no clip of the model's own.
bool IsTwin(const AnimationState& state) {
    return state.Name().ends_with(CharacterRig::TwinSuffix);
}

}  // namespace

// Reads the second-to-last part of the name as a count of variants. A name ending in "_03_00" is
// looked up with the endings "_03_00", "_03_01" and "_03_02", and those found are returned. A name
// without a usable count, or with no variant found, comes back alone; an absent clip gives no
// list.
std::optional<std::vector<std::string>> CharacterFactory::Variants(const std::optional<std::string>& clip,
                                                                   const ClipFinder& find) {
    if (!clip) return std::nullopt;
    const std::string& name = *clip;
    const size_t last = name.rfind('_');
    // An underscore at index 0 has nothing before it, and last - 1 would wrap around and make
    // rfind search the whole name again.
    const size_t before = last == std::string::npos || last == 0 ? std::string::npos : name.rfind('_', last - 1);
    if (before != std::string::npos) {
        const std::string_view count(name.data() + before + 1, last - before - 1);
        int n = 0;
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
        // The part must be a number to its last character, from 2 to 9. "01" means a single clip,
        // so no variants are looked up.
        if (error == std::errc() && end == count.data() + count.size() && n > 1 && n < 10) {
            std::vector<std::string> found;
            const std::string stem = name.substr(0, last + 1);
            for (int v = 0; v < n; ++v) {
                const std::string wanted = stem + (v < 10 ? "0" : "") + std::to_string(v);
                // No keywords are passed, so a missing variant is left out instead of being
                // replaced by a clip with a similar name.
                if (auto hit = find(wanted, {})) found.push_back(*hit);
            }
            if (!found.empty()) return found;
        }
    }
    return std::vector<std::string>{name};
}

void CharacterFactory::AssignPlayerClips(CharacterRig& rig, const std::string& prefix, const std::string& kind,
                                         const ClipFinder& find) {
    const auto exact = [&](const std::string& name, std::vector<std::string> keywords = {}) {
        return find(name, keywords);
    };
    rig.Stand = Or(exact(prefix + "_PEACE_STAND_NONE_NONE_01_00", {"_PEACE_STAND"}));
    rig.Walk = Or(exact(prefix + "_PEACE_WALK_NONE_NONE_01_00", {"_PEACE_WALK"}));
    rig.Run = Or(exact(prefix + "_PEACE_RUN_NONE_NONE_01_00", {"_PEACE_RUN"}));
    rig.CombatStand = Or(exact(prefix + "_COMBAT_STAND_" + kind + "_NONE_01_00", {"_COMBAT_STAND_NONE"}));
    rig.Die = Or(exact(prefix + "_COMMON_DEAD1_NONE_NONE_01_00", {"_DEAD"}));
    rig.Corpse = Or(exact(prefix + "_COMMON_CORPSE_NONE_NONE_01_00", {"_CORPSE"}));
    const auto attack = [&](const std::string& height) {
        // There is no exact name here. The clip for the weapon kind is listed before the NONE
        // clip, and a finder that takes keywords in order, as FindClip does, prefers it.
        return find({}, {prefix + "_COMBAT_ATTACK_" + kind + height, prefix + "_COMBAT_ATTACK_NONE" + height});
    };
    const auto top = attack("_TOP");
    const auto middle = attack("_MIDDLE");
    const auto bottom = attack("_BOTTOM");
    rig.CombatWalk =
        Or(exact(prefix + "_COMBAT_WALK_" + kind + "_NONE_01_00", {prefix + "_COMBAT_WALK_NONE_NONE_01_00"}));
    rig.CombatRun = Or(exact(prefix + "_COMBAT_RUN_" + kind + "_NONE_01_00", {prefix + "_COMBAT_RUN_NONE_NONE_01_00"}));
    rig.Sit = Or(exact(ZqGestures::SitLoopClip(prefix)));
    // A gesture without a clip name becomes an empty name, which FindClip does not look up, so the
    // slot stays empty.
    rig.SitDown = Or(exact(ZqGestures::ClipName(prefix, 2).value_or("")));
    rig.StandUp = Or(exact(ZqGestures::ClipName(prefix, 1).value_or("")));
    constexpr std::array<std::string_view, 4> Moves = {"", "BW", "LF", "RT"};
    constexpr std::array<std::string_view, 4> Flies = {"FW", "BW", "LT", "RT"};
    // The index is the rig's MoveDir. Direction 0 is left out because Walk, Run and their combat
    // forms already cover forward movement; flying has a forward clip of its own, so its loop
    // starts at 0. Sideways names differ too: index 2 is "LF" in walks and runs but "LT" in
    // flight.
    for (size_t d = 1; d < 4; ++d) {
        const std::string D(Moves[d]);
        rig.DirWalk[d] = Or(exact(prefix + "_PEACE_" + D + "WALK_NONE_NONE_01_00"));
        rig.DirRun[d] = Or(exact(prefix + "_PEACE_" + D + "RUN_NONE_NONE_01_00"));
        rig.DirCombatWalk[d] = Or(exact(prefix + "_COMBAT_" + D + "WALK_" + kind + "_NONE_01_00",
                                        {prefix + "_COMBAT_" + D + "WALK_NONE_NONE_01_00"}));
        rig.DirCombatRun[d] = Or(exact(prefix + "_COMBAT_" + D + "RUN_" + kind + "_NONE_01_00",
                                       {prefix + "_COMBAT_" + D + "RUN_NONE_NONE_01_00"}));
    }
    rig.Fly = Or(exact(prefix + "_PEACE_FLY_NONE_NONE_01_00"));
    for (size_t d = 0; d < 4; ++d)
        rig.DirFly[d] = Or(exact(prefix + "_PEACE_" + std::string(Flies[d]) + "FLY_NONE_NONE_01_00"));
    // The five slots are top, middle, bottom, middle and bottom, each with one substitute. If the
    // model has just a middle attack, all five use it; if it has just a top attack, the third and
    // fifth stay empty.
    const std::array<std::optional<std::string>, 5> slots = {top ? top : middle, middle ? middle : top,
                                                             bottom ? bottom : middle, middle ? middle : top,
                                                             bottom ? bottom : middle};
    rig.Attacks.clear();
    rig.AttackVariants.clear();
    for (const auto& slot : slots) {
        rig.Attacks.push_back(Or(slot));
        // Pushed together with the name, even for an empty slot, so that one index fits both
        // lists.
        rig.AttackVariants.push_back(Variants(slot, find));
    }
    rig.Jump.clear();
    for (int variant = 0; variant < 2; ++variant) {
        if (const auto name = ZqGestures::ClipName(prefix, ZqGestures::Jump.Id, variant)) {
            // A jump variant that the model lacks is not added, so the list holds between zero and
            // two names.
            if (auto found = exact(*name)) rig.Jump.push_back(*found);
        }
    }
}

// Lists each name once, in the order first met. Repeats are common, because fallbacks can put one
// clip into several slots and the variants usually include the attack itself.
std::vector<std::string> CharacterFactory::SpawnClips(const CharacterRig& rig) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    const auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) names.push_back(name);
    };
    for (const std::string* name : {&rig.Stand, &rig.Walk, &rig.Run, &rig.CombatStand, &rig.CombatWalk, &rig.CombatRun,
                                    &rig.Die, &rig.Corpse, &rig.Sit, &rig.SitDown, &rig.StandUp, &rig.Fly})
        add(*name);
    for (const auto* list : {&rig.DirWalk, &rig.DirRun, &rig.DirCombatWalk, &rig.DirCombatRun, &rig.DirFly})
        for (const std::string& name : *list)
            add(name);
    for (const std::string& name : rig.Jump)
        add(name);
    for (const std::string& name : rig.Attacks)
        add(name);
    for (const auto& variants : rig.AttackVariants)
        if (variants)
            for (const std::string& name : *variants)
                add(name);
    return names;
}

// An exact name wins. After that the keywords are ranked: the first is tried against all states
// before the second is looked at, so the caller should put the preferred one first. Upper and
// lower case do not matter for keywords.
std::optional<std::string> CharacterFactory::FindClip(const Animation* anim, const std::string& exact,
                                                      const std::vector<std::string>& keywords) {
    if (!anim) return std::nullopt;
    if (!exact.empty() && anim->HasClip(exact)) return exact;
    for (const std::string& keyword : keywords) {
        for (const AnimationState& state : anim->States()) {
            if (!IsTwin(state) && ContainsIgnoreCase(state.Name(), keyword)) return state.Name();
        }
    }
    return std::nullopt;
}

// The words may stand in any order within the name, and the first state that holds them all is
// taken.
std::optional<std::string> CharacterFactory::FindWithAll(const Animation* anim, const std::vector<std::string>& words) {
    if (!anim) return std::nullopt;
    for (const AnimationState& state : anim->States()) {
        if (IsTwin(state)) continue;
        if (std::ranges::all_of(words, [&](const std::string& word) { return ContainsIgnoreCase(state.Name(), word); }))
            return state.Name();
    }
    return std::nullopt;
}

std::vector<std::string> CharacterFactory::FindAll(const Animation* anim, std::string_view keyword) {
    std::vector<std::string> found;
    if (!anim) return found;
    for (const AnimationState& state : anim->States()) {
        if (!IsTwin(state) && ContainsIgnoreCase(state.Name(), keyword)) found.push_back(state.Name());
    }
    // Sorting makes the result independent of the order in which the animation lists its states.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace zq
