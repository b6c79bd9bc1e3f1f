/*
 * Words the battle pass for the player: rewards, answers to claims and purchases, progress,
 * premium state and the cells of the reward table. Answer codes go through one table, with
 * ClaimText and TicketText replacing its success line where that would not fit. The progress lines
 * depend on the season's points, and a missing season or negative points gives an empty or loading
 * text instead of a false number.
 */
#include <vector>

#include "Base/Text.h"
#include "Game/Extension/TextTable.h"
#include "Game/Pass/ZqPass.h"
#include "Game/Text/Money.h"

namespace zq {
namespace {

// The row's position is the answer code, so code 2 reads as already taken. The ids are not in
// sequence and say nothing about the order.
constexpr LangText Results[] = {
    {902314, "Reward received"},
    {907203, "This level is not reached yet"},
    {907204, "This reward was already taken"},
    {907205, "This reward cannot be taken"},
    {907206, "The battle pass is switched off"},
    {907207, "The battle pass is loading, try again in a moment"},
    {902320, "The previous reward is still being saved"},
    {907208, "The premium reward is locked"},
    {907209, "Your character's level is too low for the battle pass rewards"},
    {907210, "Not enough room in the bag"},
    {907211, "The season is over"},
    {907212, "The account service did not answer, try again later"},
    {902324, "You cannot take a reward while dead"},
    {907213, "Nothing left to take"},
    {907214, "Not enough credits"},
    {907215, "The season pass is not sold now"},
};
// Catches a missing or surplus row but not two swapped ones, and works only while TicketNo is the
// last answer.
static_assert(std::size(Results) == static_cast<size_t>(ZqPass::Result::TicketNo) + 1, "one text for each answer");
constexpr LangText ResultOther{902325, "The reward could not be taken"};

}  // namespace

std::string ZqPass::RewardText(const Reward& r) {
    switch (r.K()) {
        case RewardKind::Item: {
            // Without a table, a name lookup or a found name the item shows as "?", still followed
            // by its amount and days. A named item with amount 3 lent for 7 days reads as the
            // name, then "x 3 (7 days)".
            std::string text = r.Table != NoTable && ItemName ? ItemName(r.Table, r.Index) : std::string();
            if (text.empty()) text = "?";
            if (r.Amount > 1) text += " x " + Money(r.Amount);
            if (r.LendDays > 0) text += " " + ZqLang::F(907200, "(%d days)", r.LendDays);
            return text;
        }
        case RewardKind::Money: return ZqLang::F(902358, "%s race currency", Money(r.Amount));
        case RewardKind::Credits: return ZqLang::F(907201, "+%s credits", Money(r.Amount));
        case RewardKind::PremiumDays: return ZqLang::F(907202, "Premium: %d days", r.Amount);
        default: return "?";
    }
}

std::string ZqPass::RewardsText(const std::vector<Reward>* list) {
    if (list == nullptr) return {};
    std::vector<std::string> texts;
    for (const Reward& r : *list)
        texts.push_back(RewardText(r));
    return Join(texts, ", ");
}

std::optional<ZqPass::Reward> ZqPass::FirstItem(const std::vector<Reward>& list) {
    for (const Reward& r : list) {
        // An item without a table is passed over, as it has nothing to look up. The reward is
        // returned as a copy, so it does not depend on the list's lifetime.
        if (r.K() == RewardKind::Item && r.Table != NoTable) return r;
    }
    return std::nullopt;
}

std::string ZqPass::ResultText(uint8_t code) {
    return TextFor(Results, code, ResultOther).Text();
}

std::string ZqPass::ClaimText(uint8_t code, uint8_t branch) {
    // Only a successful claim of everything gets the plural line; failures read the same for every
    // branch.
    if (code == 0 && branch == BranchAll) return ZqLang::T(907216, "Battle pass rewards received");
    return ResultText(code);
}

std::string ZqPass::TicketText(uint8_t code) {
    // Code 0 needs its own line, because the shared table words success as a received reward.
    return code == 0 ? ZqLang::T(907217, "Season pass bought: the premium rewards are open") : ResultText(code);
}

std::string ZqPass::LevelText(int level) {
    return ZqLang::F(907218, "Battle pass: level %d reached! Take the reward in the server menu", level);
}

std::string ZqPass::LevelLine(const Season* s) const {
    // Zero points are a real value and give a line; only negative ones count as not loaded.
    if (s == nullptr || s->Id == 0 || s->Points < 0) return {};
    std::string line = ZqLang::F(907219, "Level %d of %d", LevelOf(s->Points), Levels);
    // Chests are mentioned only once the last level is reached, since they come from the points
    // beyond it.
    if (HasChests() && LevelOf(s->Points) >= Levels) {
        line += ", " + ZqLang::F(907220, "bonus chests %d of %d", ChestsOf(s->Points), OverflowMax);
    }
    return line;
}

std::string ZqPass::PointsText(int64_t points) {
    if (points < 0) return ZqLang::T(907221, "Points: loading");
    return ZqLang::F(907222, "%s points", Money(points));
}

std::string ZqPass::NextLine(const Season* s) const {
    const auto [into, step] = Progress(s);
    // A step below 1 means nothing lies ahead, either because all is reached or because there is
    // no usable season; only the first case gets a text.
    if (step < 1) {
        const bool reached = s != nullptr && s->Id != 0 && s->Points >= 0 && Levels > 0;
        return reached ? ZqLang::T(907223, "Every level reached") : std::string();
    }
    // The season is used unchecked here, so Progress must keep giving a step below 1 for a null
    // one. With 250 into a step of 900 this reads "Next level: 250 / 900".
    if (LevelOf(s->Points) < Levels) return ZqLang::F(907225, "Next level: %s / %s", Money(into), Money(step));
    return ZqLang::F(907224, "Next chest: %s / %s", Money(into), Money(step));
}

std::string ZqPass::PremiumLine() const {
    switch (PremiumMode) {
        case 0: return ZqLang::T(907226, "This season has only free rewards");
        case 1:
            return PremiumOpen ? ZqLang::T(907227, "Premium rewards are open: your account has premium")
                               : ZqLang::T(907228, "Premium rewards need a premium account");
        case 2:
            // Tested before the price, so an account with the pass sees it as open even when the
            // price is 0, which means not on sale.
            if (PremiumOpen) return ZqLang::T(907229, "Premium rewards are open: the season pass is bought");
            if (TicketPrice == 0) return ZqLang::T(907215, "The season pass is not sold now");
            return ZqLang::F(907230, "Premium rewards need the season pass: %s credits", Money(TicketPrice));
        default: return {};
    }
}

std::string ZqPass::Note() const {
    std::string note = ZqLang::F(907231, "Rewards from character level %d", ClaimMinLevel) + ". ";
    note += Scope == 0
                ? ZqLang::T(907232, "Each reward once per account")
                : ZqLang::T(907233, "Each reward once per character (credits and premium days once per account)");
    // Without Retro, levels reached before the premium branch opened do not count for it; a season
    // with only free rewards needs no such warning.
    if (PremiumMode != 0 && !Retro) {
        note += ". " + ZqLang::T(907234, "Premium rewards only for levels reached with the premium branch open");
    }
    return note;
}

std::string ZqPass::CellText(Cell cell) const {
    switch (cell) {
        case Cell::NoReward: return "-";
        case Cell::Claimed: return ZqLang::T(907235, "Taken");
        case Cell::PremiumLocked: return PremiumMode == 2 ? ZqLang::T(907236, "Pass") : ZqLang::T(907237, "Premium");
        case Cell::PremiumMissed: return ZqLang::T(907238, "No premium");
        case Cell::LowLevel: return ZqLang::F(902311, "From level %d", ClaimMinLevel);
        // The remaining states get no caption.
        default: return {};
    }
}

}  // namespace zq
