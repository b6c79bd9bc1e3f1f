/*
 * Turns the state of event chains and the server's answer codes into lines for the player. Titles
 * and goals prefer a text chosen by the server through ServerText and fall back to the built-in
 * wording when there is none. Item and NPC names come from the replaceable ItemName and NpcName
 * functions, with a question mark in place of an empty name. The functions here only read state,
 * so they can be called as often as a view is drawn.
 */
#include <vector>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Extension/TextTable.h"
#include "Game/Text/Money.h"

namespace zq {
namespace {

// The position in the table is the answer code, so a new text must go where its enum value stands:
// code 0 is the received reward, code 4 the switched-off events. The ids themselves follow no
// order.
constexpr LangText Results[] = {
    {902314, "Reward received"},
    {907336, "The stage is not done yet"},
    {907337, "The stage reward was already taken"},
    {907338, "This stage is not open now"},
    {907339, "Events are switched off"},
    {907340, "Events are loading, try again in a moment"},
    {902320, "The previous reward is still being saved"},
    {907210, "Not enough room in the bag"},
    {907341, "Come closer to the merchant"},
    {907342, "You have no items to hand in"},
    {907212, "The account service did not answer, try again later"},
    {902324, "You cannot take a reward while dead"},
    {907343, "Another character of this account already took this stage"},
    {907344, "Finish the earlier stages first"},
};
// Ties the table's length to the last enum value. A value added after StageLocked escapes this
// check until the check names it instead.
static_assert(std::size(Results) == static_cast<size_t>(ZqChain::Result::StageLocked) + 1, "one text for each answer");
// Used for codes past the end of the table.
constexpr LangText ResultOther{902325, "The reward could not be taken"};

// Indexed by the kind byte of a stage. Entries with id 0 hold the place of kinds without a title;
// removing them would shift the later ones, such as Gathering at 7.
constexpr LangText Kinds[] = {
    {0, "?"},
    {902302, "Hunt"},
    {902303, "Battle dungeon"},
    {902304, "Mining"},
    {902343, "Chip War"},
    {0, "?"},
    {0, "?"},
    {902345, "Gathering"},
    {907306, "Daily quests"},
    {907307, "Votes"},
    {907308, "Weekly events"},
    {907309, "Conversation"},
    {907310, "Delivery"},
    {907311, "Pit boss"},
    {907312, "Aces"},
};

// Keeps a sentence readable when a name is missing, instead of leaving a gap in it.
std::string OrUnknown(std::string text) {
    return text.empty() ? "?" : text;
}

std::string N(int64_t value) {
    return Money(value);
}

std::string EventWord() {
    return ZqLang::T(907352, "Event");
}

}  // namespace

// An id of 0 or less means that no text was set. The sum is checked as well, so with add 1 the id
// TextMax is refused although it is valid with add 0. An empty result tells the caller to use its
// own wording.
std::optional<std::string> ZqChain::ServerText(int id, int add) {
    if (id < 1 || id > TextMax || id + add > TextMax) return std::nullopt;
    return ZqLang::Text(TextBase + id + add);
}

std::string ZqChain::PeriodTitle(uint8_t period) {
    switch (period) {
        case 1: return ZqLang::T(907300, "Weekly event");
        case 2: return ZqLang::T(907301, "Monthly event");
        case 3: return ZqLang::T(907302, "Story campaign");
        default: return "?";
    }
}

std::string ZqChain::PeriodShort(uint8_t period) {
    switch (period) {
        case 1: return ZqLang::T(907303, "Week");
        case 2: return ZqLang::T(907304, "Month");
        case 3: return ZqLang::T(907305, "Story");
        default: return "?";
    }
}

// Accepts null, which lets callers pass the result of a failed Find and still get a usable word. A
// TextBase of 0 is refused by ServerText and leads to the title of the period.
std::string ZqChain::Title(const Chain* chain) {
    if (chain == nullptr) return EventWord();
    if (const auto text = ServerText(chain->TextBase, 0)) return *text;
    return PeriodTitle(chain->Period);
}

std::string ZqChain::KindTitle(uint8_t kind) {
    // The size test must come first, since the kind is a raw byte that may lie past the table.
    if (kind >= std::size(Kinds) || Kinds[kind].Id == 0) return "?";
    return Kinds[kind].Text();
}

std::string ZqChain::Npcs(const Stage& stage) {
    std::vector<std::string> names;
    for (const int16_t npc : stage.Npc) {
        // Negative entries are unused places in the fixed NPC array and are left out of the list.
        if (npc >= 0) names.push_back(OrUnknown(NpcName ? NpcName(npc) : std::string()));
    }
    return Join(names, ", ");
}

std::string ZqChain::ItemOrOre(const Stage& stage) {
    // NoTable marks the argument as an ore number rather than an item index, so the name comes
    // from the ore list, or reads as any ore when that number has no name.
    if (stage.ArgTable == NoTable) return ZqDaily::OreName(stage.Arg).value_or(ZqLang::T(907313, "any ore"));
    return OrUnknown(ItemName ? ItemName(stage.ArgTable, stage.Arg) : std::string());
}

// A server text replaces the whole sentence, including target and level range. Otherwise the
// stage's kind selects the wording, and a kind without a case gives an empty string.
std::string ZqChain::Goal(const Stage& stage, int level, int huntBelow, int huntAbove) {
    if (stage.TextId != 0) {
        if (const auto text = ServerText(stage.TextId, 0)) return *text;
    }
    // The unsigned target is cut to the largest signed 32-bit value, so 4000000000 would be shown
    // as 2147483647.
    const auto t = static_cast<int64_t>(std::min<uint32_t>(stage.Target, 2147483647));
    // Both offsets are added, so the lower one has to be negative to reach below the player. At
    // level 3 with offsets -5 and 5 the range is 1 to 8, because levels below 1 are raised to 1.
    const int low = std::max(1, level + huntBelow);
    const int high = std::max(1, level + huntAbove);
    switch (stage.K()) {
        case Kind::Hunt:
            // A level below 1 means it is not known; the range above would then be meaningless, so
            // the text names no numbers.
            if (level < 1) return ZqLang::F(902306, "Kill %d monsters of your level (autofarm kills do not count)", t);
            return ZqLang::F(902351, "Kill %d monsters of level %d-%d (autofarm kills do not count)", t, low, high);
        case Kind::Dungeon: return ZqLang::F(902307, "Clear %d battle dungeon(s)", t);
        case Kind::Mine:
            if (const auto ore = ZqDaily::OreName(stage.Arg))
                return ZqLang::F(902352, "Mine by hand: %s x %d", *ore, t);
            return ZqLang::F(902308, "Mine %d ore by hand", t);
        case Kind::War: return ZqLang::F(907314, "Take part in %d Chip War(s): hit the holy stone or its keeper", t);
        case Kind::Collect:
            return ZqLang::F(902354, "Take from monster loot: %s x %d (autofarm does not count)", ItemOrOre(stage), t);
        case Kind::Dailies: return ZqLang::F(907315, "Complete %d daily quests", t);
        case Kind::VoteDays: return ZqLang::F(907316, "Vote for the server on %d different days", t);
        case Kind::Weeks: return ZqLang::F(907317, "Finish %d weekly events", t);
        case Kind::Boss: return ZqLang::F(907321, "Take part in killing %d pit boss(es)", t);
        case Kind::Talk: {
            const auto named = std::ranges::count_if(stage.Npc, [](int16_t npc) { return npc >= 0; });
            // Only a target smaller than the number of named NPCs needs the count: with three
            // NPCs, target 2 reads as 2 of the list, while target 3 simply lists them all.
            if (named >= 2 && t < named) return ZqLang::F(907318, "Talk to %d of: %s", t, Npcs(stage));
            return ZqLang::F(907319, "Talk to: %s", Npcs(stage));
        }
        case Kind::HandIn: return ZqLang::F(907320, "Bring %s x %d to: %s", ItemOrOre(stage), t, Npcs(stage));
        case Kind::Aces:
            if (level < 1) return ZqLang::F(907322, "Kill %d Ace or stronger monsters of your level", t);
            return ZqLang::F(907323, "Kill %d Ace or stronger monsters of level %d-%d", t, low, high);
        default: return {};
    }
}

// A prize the character already has is still named, but without its count. With neither points nor
// a prize the result is empty.
std::string ZqChain::RewardOf(const Stage& stage, bool prizeHad) {
    std::vector<std::string> parts;
    if (stage.Points > 0) parts.push_back(ZqLang::F(902356, "+%d battle pass points", stage.Points));
    if (stage.HasPrize()) {
        const std::string name = OrUnknown(ItemName ? ItemName(stage.ItemTable, stage.ItemIndex) : std::string());
        parts.push_back(prizeHad ? ZqLang::F(907324, "prize %s: already received", name)
                                 : ZqLang::F(907325, "prize: %s x %d", name, stage.ItemCount));
    }
    return Join(parts, ", ");
}

std::string ZqChain::StateText(const Stage& stage) {
    switch (stage.St()) {
        case StageState::Locked: return ZqLang::T(907326, "Locked");
        case StageState::Done: return ZqLang::T(902313, "Done");
        case StageState::Claimed: return ZqLang::T(902312, "Reward taken");
        case StageState::NotOffered: return ZqLang::T(907327, "Not available");
        // Progress beyond the target is capped for display, so 12 of 10 appears as 10 / 10.
        // Besides running stages, this branch takes any state value without a case above.
        default: return N(std::min(stage.Progress, stage.Target)) + " / " + N(stage.Target);
    }
}

std::string ZqChain::RulesLine(const Chain* chain) {
    if (chain == nullptr) return {};
    if (chain->Sequential) {
        return ZqLang::T(907328, "Stages in order: the next one opens when the previous reward is taken");
    }
    return ZqLang::T(907329, "Every stage counts from the start of the month, the rewards are taken in order");
}

std::string ZqChain::InfoLine(const Chain& chain) {
    std::vector<std::string> parts;
    if (chain.Coin > 0) parts.push_back(ZqLang::F(907330, "Credits: +%d (once per account)", chain.Coin));
    if (chain.CatchUp()) parts.push_back(ZqLang::T(907331, "Open again in the catch-up days"));
    if (chain.PrizeHad()) parts.push_back(ZqLang::T(907332, "This character already has the prize"));
    return Join(parts, ". ");
}

std::string ZqChain::Note() const {
    // Scope 0 counts per account; any other value is worded as per character.
    const std::string scope = Scope == 0 ? ZqLang::T(907333, "Battle pass points of a stage once per account")
                                         : ZqLang::T(907334, "Battle pass points of a stage once per character");
    return scope + ". " + ZqLang::T(907335, "Talk and delivery stages: the Event line in the merchant's menu");
}

std::string ZqChain::ResultText(uint8_t code) {
    return TextFor(Results, code, ResultOther).Text();
}

// The chain may already be gone from the slots when the answer comes; Title then receives null and
// the line starts with the plain event word.
std::string ZqChain::ClaimText(uint8_t code, uint16_t chain, int stage) const {
    if (code != 0) return ResultText(code);
    const ChainPtr found = Find(chain);
    return ZqLang::F(907345, "%s: reward of stage %d received", Title(found.get()), stage);
}

// The stage's completion text sits one id after its goal text, hence the add of 1. It is put
// before the notice, which remains on its own when the chain, the stage or the text cannot be
// found.
std::string ZqChain::DoneText(uint16_t chain, int stage) const {
    const ChainPtr found = Find(chain);
    const std::string notice =
        ZqLang::F(907346, "%s: stage %d done. Take the reward in the server menu (Events)", Title(found.get()), stage);
    const Stage* s = found ? found->StageAt(stage) : nullptr;
    if (s != nullptr && s->TextId != 0) {
        if (const auto done = ServerText(s->TextId, 1)) return *done + " " + notice;
    }
    return notice;
}

// Hand-in stages report how much was delivered. Anything else, including a chain or stage that is
// not found, gets the conversation text.
std::string ZqChain::NpcText(uint8_t code, uint16_t chain, int stage) const {
    if (code != 0) return ResultText(code);
    const ChainPtr found = Find(chain);
    const Stage* s = found ? found->StageAt(stage) : nullptr;
    if (s != nullptr && s->K() == Kind::HandIn) {
        if (s->St() == StageState::Done) return ZqLang::T(907347, "Everything is handed in");
        return ZqLang::F(907348, "Handed in: %s / %s", N(std::min(s->Progress, s->Target)), N(s->Target));
    }
    return ZqLang::T(907349, "The conversation is noted");
}

// Two labels are enough because NpcLines lists only hand-in and talk stages.
std::string ZqChain::NpcLineLabel(const NpcLine& line) {
    return line.Kind == static_cast<uint8_t>(Kind::HandIn) ? ZqLang::T(907350, "Event: hand in")
                                                           : ZqLang::T(907351, "Event: talk");
}

}  // namespace zq
