/*
 * Words the daily board: titles, goals, rewards, states and answers, each from a text number and
 * an English text. The static methods word a single entry or code by itself; GoalOf and StateOf
 * look at the board's version and the player's level first and fall back on TaskGoal and
 * StateText. The other members read what ZqDaily::OnState stored last. Nothing here changes that
 * state, so a line is as fresh as the last accepted message.
 */
#include <vector>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Extension/TextTable.h"
#include "Game/Text/Money.h"

namespace zq {
namespace {

// The order is that of ZqDaily::Result, because the answer code picks the text: code 6, Busy,
// belongs to "The previous reward is still being saved". A new answer needs its text at the same
// place.
constexpr LangText Results[] = {
    {902314, "Reward received"},
    {902315, "The task is not done yet"},
    {902316, "The reward was already taken today"},
    {902317, "This task is not available at your level"},
    {902318, "Daily tasks are switched off"},
    {902319, "Daily tasks are loading, try again in a moment"},
    {902320, "The previous reward is still being saved"},
    {902321, "Do every task of the day first"},
    {902322, "The bonus of the day was already taken on this account"},
    {902323, "Credits could not be added, try again later"},
    {902324, "You cannot take a reward while dead"},
    {902361, "Another character of this account already took this reward today"},
    {902362, "Only a quest without progress can be replaced"},
    {902363, "No replacement left today"},
    {902364, "There is no other quest to offer"},
};
// Only the number of texts is checked, and against ReplaceNone. Swapped texts go unnoticed, and an
// answer added after ReplaceNone needs this line changed.
static_assert(std::size(Results) == static_cast<size_t>(ZqDaily::Result::ReplaceNone) + 1, "one text for each answer");
constexpr LangText ResultOther{902325, "The reward could not be taken"};

constexpr LangText Ores[] = {
    {902346, "Blue ore"}, {902347, "Red ore"}, {902348, "Yellow ore"}, {902349, "Green ore"}, {902350, "Black ore"},
};

std::string OrUnknown(std::string text) {
    // Keeps a failed name lookup from leaving a gap in the sentence.
    return text.empty() ? "?" : text;
}

}  // namespace

// The kind is the raw byte of the message, so unknown values must be expected; they give "?", and
// so does 0, which DoneText words itself. The grid flag matters for War alone.
std::string ZqDaily::TaskTitle(uint8_t kind, bool grid) {
    switch (static_cast<Task>(kind)) {
        case Task::Hunt: return ZqLang::T(902302, "Hunt");
        case Task::Dungeon: return ZqLang::T(902303, "Battle dungeon");
        case Task::Mine: return ZqLang::T(902304, "Mining");
        case Task::War: return grid ? ZqLang::T(902343, "Chip War") : ZqLang::T(902305, "War");
        case Task::Vote: return ZqLang::T(902337, "Vote for the server");
        case Task::Kill: return ZqLang::T(902344, "Extermination");
        case Task::Collect: return ZqLang::T(902345, "Gathering");
        default: return "?";
    }
}

std::optional<std::string> ZqDaily::OreName(int colour) {
    // Colours count from 1: colour 3 reads Ores[2], the yellow ore.
    if (colour < 1 || colour > 5) return std::nullopt;
    return Ores[colour - 1].Text();
}

std::string ZqDaily::TaskGoal(const Entry& e) {
    switch (static_cast<Task>(e.Kind)) {
        case Task::Hunt:
            return ZqLang::F(902306, "Kill %d monsters of your level (autofarm kills do not count)", e.Target);
        case Task::Dungeon: return ZqLang::F(902307, "Clear %d battle dungeon(s)", e.Target);
        case Task::Mine: return ZqLang::F(902308, "Mine %d ore by hand", e.Target);
        case Task::War:
            return ZqLang::F(902309, "Kill %d players of other races, or hit the holy stone in a Chip War", e.Target);
        case Task::Vote:
            return ZqLang::T(902338,
                             "Vote for the server on TopZQ (the Vote page of the website, once a day per "
                             "account)");
        // Kill and Collect end here with an empty text, since their wording needs the entry's Arg
        // and is done in GoalOf for the grid.
        default: return {};
    }
}

std::string ZqDaily::GoalOf(const Entry& e, int level) const {
    if (!Grid()) return TaskGoal(e);
    switch (static_cast<Task>(e.Kind)) {
        case Task::Hunt:
            // A level below 1 gives no range to show, so the general wording is used.
            if (level < 1) return TaskGoal(e);
            // The bounds are signed offsets from the player's level. With -5 and 10, level 30
            // gives 25-40, and level 3 gives 1-13, because the lower end would otherwise be -2.
            return ZqLang::F(902351, "Kill %d monsters of level %d-%d (autofarm kills do not count)", e.Target,
                             std::max(1, level + HuntBelow), std::max(1, level + HuntAbove));
        case Task::Mine:
            // An Arg outside 1 to 5 names no colour, and the goal then speaks of ore in general.
            if (const auto ore = OreName(e.Arg)) return ZqLang::F(902352, "Mine by hand: %s x %d", *ore, e.Target);
            return TaskGoal(e);
        case Task::War: return ZqLang::T(902353, "Take part in a Chip War: hit the holy stone or its keeper");
        case Task::Kill:
            // The lookup can be replaced, even by an empty function, and calling an empty
            // std::function throws; hence the test first.
            return ZqLang::F(902355, "Kill: %s x %d (autofarm kills do not count)",
                             OrUnknown(MonsterName ? MonsterName(e.Arg) : std::string()), e.Target);
        case Task::Collect: {
            // 255 is the ArgTable default of an entry without an item, so no lookup is made for
            // it.
            const std::string name = e.ArgTable != 255 && ItemName ? ItemName(e.ArgTable, e.Arg) : std::string();
            return ZqLang::F(902354, "Take from monster loot: %s x %d (autofarm does not count)", OrUnknown(name),
                             e.Target);
        }
        default: return TaskGoal(e);
    }
}

std::string ZqDaily::Pct(uint16_t hundredths) {
    // The value is in hundredths of a percent: 250 becomes 2.5, while 300 has no remainder and
    // takes the pattern without decimals.
    return ToText(hundredths / 100.0, hundredths % 100 != 0 ? "0.##" : "0");
}

std::string ZqDaily::RewardText(const Entry& e) {
    // Both parts are shown even when they are 0, unlike in RewardOf.
    return ZqLang::F(902310, "+%s%% exp, %s race currency", Pct(e.ExpBp), Money(e.Money));
}

std::string ZqDaily::RewardOf(const Entry& e) {
    // Parts that are 0 are left out: 50 points, 250 ExpBp and no money give "+50 battle pass
    // points, +2.5% exp". With nothing to give, the text is empty.
    std::vector<std::string> parts;
    if (e.Points != 0) parts.push_back(ZqLang::F(902356, "+%d battle pass points", e.Points));
    if (e.ExpBp != 0) parts.push_back(ZqLang::F(902357, "+%s%% exp", Pct(e.ExpBp)));
    if (e.Money != 0) parts.push_back(ZqLang::F(902358, "%s race currency", Money(e.Money)));
    return Join(parts, ", ");
}

std::string ZqDaily::StateText(const Entry& e) {
    switch (e.St()) {
        case TaskState::NotOffered: return ZqLang::F(902311, "From level %d", e.MinLevel);
        case TaskState::Done: return ZqLang::T(902313, "Done");
        case TaskState::Claimed:
            return e.ByAccount() ? ZqLang::T(902359, "Taken on this account today") : ZqLang::T(902312, "Reward taken");
        case TaskState::Unavailable: return ZqLang::T(902339, "Voting is off for now");
        // InProgress comes here, as does any state byte without a case, and shows progress such as
        // "3 / 10".
        default: return Format("{0} / {1}", e.Progress, e.Target);
    }
}

std::string ZqDaily::StateOf(const Entry& e, int level) const {
    // On the grid, Kind 0 is a slot without a quest, and only such slots are worded below.
    if (!Grid() || e.Kind != 0) return StateText(e);
    // The level must be known and high enough to say that there is no quest today; otherwise the
    // line names the level at which the board starts.
    if (level > 0 && level >= BoardLevel) return ZqLang::T(902360, "No quest today");
    return ZqLang::F(902311, "From level %d", BoardLevel);
}

std::string ZqDaily::ResultText(uint8_t code) {
    return TextFor(Results, code, ResultOther).Text();
}

std::string ZqDaily::ReplaceText(uint8_t code) {
    // Code 0 needs its own words because the first entry of Results speaks of a received reward.
    return code == 0 ? ZqLang::T(902365, "The quest was replaced") : ResultText(code);
}

std::string ZqDaily::BonusTasks() const {
    std::vector<std::string> titles;
    for (const Entry& e : Entries) {
        // Empty slots and tasks that are Unavailable are not named as conditions of the bonus.
        if (e.Kind != 0 && e.ForBonus() && e.St() != TaskState::Unavailable)
            titles.push_back(TaskTitle(e.Kind, Grid()));
    }
    return Join(titles, ", ");
}

std::string ZqDaily::BonusLine() const {
    if (Grid()) return ZqLang::F(902335, "Every task done: +%u credits (once a day per account)", Coin);
    return ZqLang::F(902341, "%s: +%u credits (once a day per account)", BonusTasks(), Coin);
}

std::string ZqDaily::Note() const {
    if (!Grid()) return ZqLang::T(902336, "The reward is experience of your level and race currency");
    // Any Scope other than 0 is worded as per character.
    std::string note = Scope == 0 ? ZqLang::T(902366, "Each quest is rewarded once a day per account")
                                  : ZqLang::T(902367, "Each quest is rewarded once a day per character");
    if (ReplaceLeft > 0) note += ". " + ZqLang::F(902368, "Replacements left today: %d", ReplaceLeft);
    return note;
}

std::string ZqDaily::PointsLine() const {
    // OnState stores -1 when the points are unknown; a true 0 still gets its line.
    if (Points < 0) return {};
    return ZqLang::F(902369, "Battle pass points: %s", Money(Points));
}

std::string ZqDaily::DoneText(uint8_t kind, bool grid) {
    const std::string title = kind == 0 ? ZqLang::T(902327, "Bonus") : TaskTitle(kind, grid);
    return ZqLang::F(902326, "Daily task done: %s. Take the reward in the server menu", title);
}

std::string ZqDaily::DoneOf(int slot) const {
    // Slots count from 1, so slot 0 finds no entry and is worded as the bonus. So is a slot whose
    // entry has Kind 0.
    const std::optional<Entry> entry = Slot(slot);
    return DoneText(entry ? entry->Kind : 0, Grid());
}

}  // namespace zq
