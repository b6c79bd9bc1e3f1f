/*
 * Turns the server's premium, trunk page and auto-loot messages into session state, and that state
 * into the texts shown to the player. Each On method parses into a local value first, so a refused
 * message leaves the state as it was, and emits Changed only after all its fields are set.
 * Remaining time is not counted down in a field: it is worked out on demand from the amount and
 * clock reading stored at receipt.
 */
#include "Game/Premium/ZqPremium.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/CashRecords.h"
#include "Protocol/Records/ServiceRequests.h"
#include "Protocol/Records/TrunkRequests.h"

namespace zq {

// The output is reset before reading, so a caller that gets false holds defaults, not old values.
// Version 0 counts as a refusal, as in the other two parsers.
bool ZqPremium::ParseInfo(ByteView body, Info& info) {
    info = {};
    const auto premium = ZqMessages::TryRead<premium_info>(body);
    if (!premium || premium->Ver == 0) return false;
    info.Ver = premium->Ver;
    info.Active = premium->Active != 0;
    info.Until = premium->Until;
    info.Remain = premium->Remain;
    info.AutoLoot = premium->AutoLoot != 0;
    std::ranges::copy(premium->Bonus, info.Bonus.begin());
    return true;
}

bool ZqPremium::ParsePages(ByteView body, Pages& pages) {
    pages = {};
    const auto trunk = ZqMessages::TryRead<trunk_pages>(body);
    if (!trunk || trunk->byVersion == 0) return false;
    // Page counts must nest, base within usable within shown: 2, 3, 5 passes, while 3, 2, 5 is
    // refused.
    if (!(trunk->byBasePages <= trunk->byUsablePages && trunk->byUsablePages <= trunk->byShownPages)) return false;
    pages = {trunk->byBasePages, trunk->byUsablePages, trunk->byShownPages};
    return true;
}

bool ZqPremium::ParseAutoLootState(ByteView body, AutoLootState& state) {
    state = {};
    const auto loot = ZqMessages::TryRead<auto_loot_state>(body);
    // The result is cast to an enum with values 0 to 3, so a larger one must be refused before the
    // cast.
    if (!loot || loot->Ver == 0 || loot->Result > 3) return false;
    state = {loot->Wanted != 0, loot->Available != 0, static_cast<AutoLootResult>(loot->Result)};
    return true;
}

Bytes ZqPremium::AutoLootSetBody(bool on) {
    const auto body = EncodeRecord(auto_loot_set{.byWanted = static_cast<uint8_t>(on ? 1 : 0), .byVersion = 1});
    return Bytes(body.begin(), body.end());
}

bool ZqPremium::OnInfo(ByteView body) {
    Info info;
    if (!ParseInfo(body, info)) return false;
    Known = true;
    Active = info.Active;
    Until = info.Until;
    // An inactive account keeps neither remaining time nor auto loot, whatever the message says;
    // Until and the bonuses are taken as sent.
    RemainAtReceipt = info.Active ? info.Remain : 0;
    AutoLoot = info.Active && info.AutoLoot;
    Bonus = info.Bonus;
    // Must be read together with RemainAtReceipt, since Remaining needs both from the same moment.
    ReceivedAt = Clock();
    ++InfoPackets;
    Changed.Emit();
    return true;
}

bool ZqPremium::OnPages(ByteView body) {
    Pages pages;
    if (!ParsePages(body, pages)) return false;
    PagesKnown = true;
    BasePages = pages.Base;
    PutPages = pages.Usable;
    ShowPages = pages.Shown;
    ++PagesPackets;
    Changed.Emit();
    return true;
}

bool ZqPremium::OnAutoLootState(ByteView body) {
    AutoLootState state;
    if (!ParseAutoLootState(body, state)) return false;
    AutoLootSwitchKnown = true;
    AutoLootWanted = state.Wanted;
    AutoLootAvailable = state.Available;
    LastAutoLootResult = state.Result;
    ++AutoLootPackets;
    Changed.Emit();
    return true;
}

// Reasons go from the widest to the narrowest: no switch on this server, switch turned off there,
// then the player's own account. A premium player on a server with it turned off is therefore told
// about the server.
std::string ZqPremium::AutoLootHint() const {
    if (!AutoLootSwitchKnown) return ZqLang::T(901682, "This server does not support the auto loot switch");
    if (!AutoLootAvailable) return ZqLang::T(901678, "Auto loot is turned off on this server");
    if (Active) return ZqLang::T(901679, "Drops of your kills go straight to your bag. Chat command: /autoloot");
    return ZqLang::T(901677, "Auto loot works only with a premium account");
}

std::vector<std::string> ZqPremium::AutoLootLines() const {
    std::vector<std::string> lines;
    // A State result gives no lines, so only the outcome of a change is reported.
    if (!AutoLootSwitchKnown || LastAutoLootResult == AutoLootResult::State) return lines;
    lines.push_back(AutoLootWanted ? ZqLang::T(901680, "Auto loot is on") : ZqLang::T(901681, "Auto loot is off"));
    // At most one reason is given for a wanted switch that has no effect, with the server's coming
    // first. Wanted, available, not premium and NotStored together give three lines.
    if (AutoLootWanted && !AutoLootAvailable) {
        lines.push_back(ZqLang::T(901678, "Auto loot is turned off on this server"));
    } else if (AutoLootWanted && !Active) {
        lines.push_back(ZqLang::T(901677, "Auto loot works only with a premium account"));
    }
    if (LastAutoLootResult == AutoLootResult::NotStored) {
        lines.push_back(ZqLang::T(901684, "The server could not save the setting: it holds until you leave the game"));
    }
    return lines;
}

int64_t ZqPremium::Remaining() const {
    if (!Active) return 0;
    const ZqServiceTime time{.RemainAtReceipt = RemainAtReceipt, .ReceivedAt = ReceivedAt};
    return time.Remaining(Clock(), true);
}

// Empty text means there is nothing to show, which covers an account still marked active whose
// time has run out.
std::string ZqPremium::IndicatorText() const {
    if (!Active || Remaining() < 1) return {};
    return ZqLang::F(901650, "Premium: %s", Duration(Remaining()));
}

std::vector<std::string> ZqPremium::BonusLines() const {
    std::vector<std::string> lines;
    for (int kind = 0; kind < BonusCount; ++kind) {
        // Bonuses are in hundredths, so 100 is a plain x1 and says nothing; 0 is skipped as well.
        if (Bonus[kind] == 0 || Bonus[kind] == 100) continue;
        lines.push_back(ZqLang::Printf(BonusFormat(static_cast<BonusKind>(kind)), Multiplier(Bonus[kind])));
    }
    if (AutoLoot) lines.push_back(ZqLang::T(901665, "Auto-loot: drops go straight to your bag"));
    return lines;
}

std::string ZqPremium::Tooltip() const {
    std::string text = ZqLang::T(901655, "Premium account");
    if (Active && Remaining() > 0) text += "\n" + ZqLang::F(901650, "Premium: %s", Duration(Remaining()));
    // The end date depends on Until alone, so it can appear even when the account is not active.
    if (Until != 0) text += "\n" + ZqLang::F(901656, "Ends: %s", EndText(Until));
    for (const std::string& line : BonusLines())
        text += "\n" + line;
    return text;
}

std::string ZqPremium::Duration(int64_t seconds) {
    // Negative time reads as "0s". Units are cut, not rounded: 90000 seconds give "1d 1h" and 3599
    // give "59min".
    const int64_t s = std::max<int64_t>(0, seconds);
    if (s >= 86400) return ZqLang::F(901651, "%dd %dh", s / 86400, s % 86400 / 3600);
    if (s >= 3600) return ZqLang::F(901652, "%dh %dmin", s / 3600, s % 3600 / 60);
    if (s >= 60) return ZqLang::F(901653, "%dmin", s / 60);
    return ZqLang::F(901654, "%ds", s);
}

std::string ZqPremium::Multiplier(uint16_t hundredths) {
    // Dividing by a double keeps the fraction: 150 becomes 1.5 and 200 becomes 2.
    return ToText(hundredths / 100.0, "0.##");
}

std::string ZqPremium::BonusFormat(BonusKind kind) {
    switch (kind) {
        case BonusKind::Exp: return ZqLang::T(901657, "Experience x%s");
        case BonusKind::AnimusExp: return ZqLang::T(901658, "Animus experience x%s");
        case BonusKind::Mastery: return ZqLang::T(901659, "Mastery x%s");
        case BonusKind::ForceMastery: return ZqLang::T(901660, "Force mastery x%s");
        case BonusKind::LootRolls: return ZqLang::T(901661, "Loot rolls x%s");
        case BonusKind::MineSpeed: return ZqLang::T(901662, "Mining speed x%s");
        case BonusKind::MineRate: return ZqLang::T(901663, "Mining yield x%s");
        default: return ZqLang::T(901664, "Experience lost on death x%s");
    }
}

std::string ZqPremium::EndText(uint32_t unix) {
    // Widened to 64 bits before the change to milliseconds, as the product would not fit in 32.
    return ToText(DateTime::Local(int64_t{unix} * 1000), "dd.MM.yyyy HH:mm");
}

// Returns 0 for the singular text, 1 for the "few" text and 2 for the rest; GoodName relies on
// these numbers.
int ZqPremium::PluralForm(std::string_view language, int64_t n) {
    const int64_t m = n < 0 ? -n : n;
    const bool few = m % 10 >= 2 && m % 10 <= 4 && !(m % 100 >= 12 && m % 100 <= 14);
    if (language == "ru" || language == "uk" || language == "be") {
        // The last digit decides, except in the teens: 21 gives 0, 22 gives 1, but 11 and 12 give
        // 2.
        if (m % 10 == 1) return m % 100 == 11 ? 2 : 0;
        return few ? 1 : 2;
    }
    if (language == "pl") return m == 1 ? 0 : few ? 1 : 2;
    // Compares the whole number, not its last digit, so 3 gives 1 but 23 gives 2.
    if (language == "cs") return m == 1 ? 0 : m >= 2 && m <= 4 ? 1 : 2;
    if (language == "fr") return m <= 1 ? 0 : 2;
    // Zero and endings 01 to 19 share a form: 119 gives 1, 120 gives 2.
    if (language == "ro") return m == 1 ? 0 : (n == 0 || (m % 100 >= 1 && m % 100 <= 19)) ? 1 : 2;
    return m == 1 ? 0 : 2;
}

std::string ZqPremium::GoodName(int32_t days) {
    switch (PluralForm(ZqLang::Code(), days)) {
        case 0: return ZqLang::F(901666, "Premium for %d day", days);
        case 1: return ZqLang::F(901667, "Premium for %d days", days);
        default: return ZqLang::F(901668, "Premium for %d days", days);
    }
}

}  // namespace zq
