/*
 * Turns two server messages into ready display lines: one carries leaders, leading guilds and tax
 * rate, the other the war win rates. The two handlers write different slots of the same array, so
 * they may arrive in either order. Each leaves all fields alone when the body can't be read, and
 * raises Version after a complete update, so a reader can compare numbers to notice new lines.
 */
#include "Game/Race/ZqRaceInfo.h"

#include "Base/Numbers.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/RaceOfficeRecords.h"

namespace zq {

std::string ZqRaceInfo::Name(const TextField<17>& field) {
    return ZqText::CStr(ByteView(field));
}

void ZqRaceInfo::Set(std::array<Line, LineCount>& lines, int i, std::string label, std::string count, uint32_t lc,
                     uint32_t cc) {
    // An index outside 0 to 11 is dropped silently instead of writing past the array.
    if (i < 0 || i >= LineCount) return;
    lines[i] = {std::move(label), std::move(count), lc, cc};
}

// Casting wins to double first keeps the fraction: 1 win in 3 wars gives 33, where integer
// division would give 0.
int ZqRaceInfo::Rate(uint32_t wins, uint32_t wars) {
    if (wars == 0) return 0;
    // The counts come from the server: more wins than wars must not overflow.
    return Saturate<int>(static_cast<double>(wins) / wars * 100);
}

bool ZqRaceInfo::OnLeaders(ByteView body, uint8_t raceSex, const TextLookup& text) {
    const auto leaders = ZqMessages::TryRead<_notify_race_leader_s_owner_u_taxrate>(body);
    if (!leaders) return false;
    // Without a lookup function the texts come out empty and the names still show.
    const auto lookup = [&](int32_t id) { return text ? text(id) : std::string(); };
    for (int k = 0; k < Slots; ++k)
        Leaders[k] = Name(leaders->wszLeaderName[k]);
    Guild1 = Name(leaders->wszGuild1);
    Master1 = Name(leaders->wszMaster1);
    Guild2 = Name(leaders->wszGuild2);
    Master2 = Name(leaders->wszMaster2);
    TaxRate = leaders->byTaxRate;

    // A place nobody holds is left out: a race without leaders, or without leading guilds, shows no rows of bare
    // commas and brackets, which would only stand over the world and take its clicks. Each message clears what an
    // earlier one showed.
    const auto fill = [this](int i, bool held, std::string label, std::string count, uint32_t lc, uint32_t cc) {
        // An empty label is what makes Shown() false, so clearing it hides the line.
        Set(Lines, i, held ? std::move(label) : std::string(), held ? std::move(count) : std::string(), lc, cc);
    };
    bool anyLeader = !Leaders[0].empty();
    for (int i = 0; i < 4; ++i)
        anyLeader = anyLeader || !Leaders[i + 1].empty() || !Leaders[i + 5].empty();
    // The single space is a non-empty label: the row counts as shown although it looks blank, and
    // works as a spacer.
    fill(1, anyLeader, " ", {}, Yellow, Yellow);
    fill(2, !Leaders[0].empty(), Leaders[0], lookup(2815), Yellow, Yellow);
    for (int i = 0; i < 4; ++i) {
        fill(5 + i, !Leaders[i + 1].empty() || !Leaders[i + 5].empty(), Leaders[i + 1] + "," + Leaders[i + 5] + " :",
             lookup(OfficerTitle[i]), Green, Green);
    }
    fill(9, !Guild1.empty() || !Guild2.empty(), " ", {}, White, White);
    // The id found here belongs to the first guild and the next one to the second: raceSex 3 gives
    // 2819 and 2820. Values above 4 give 0, which leaves the count text empty.
    const int first = raceSex <= 1 ? 2817 : raceSex <= 3 ? 2819 : raceSex == 4 ? 2821 : 0;
    fill(10, !Guild1.empty(), Guild1 + "(" + Master1 + ")", first != 0 ? lookup(first) : std::string(), Settle, White);
    fill(11, !Guild2.empty(), Guild2 + "(" + Master2 + ")", first != 0 ? lookup(first + 1) : std::string(), Settle,
         White);
    ++Version;
    return true;
}

bool ZqRaceInfo::OnWinRate(ByteView body, const TextLookup& text) {
    using WinRate = _notify_race_boss_winrate_zocl;
    const auto rate = ZqMessages::TryRead<WinRate>(body);
    if (!rate) return false;
    WinTotal = rate->byWinTotal;
    WinCur = rate->byWinCur;
    AccTotal = rate->dwAccTotal;
    AccWin = rate->dwAccWin;
    const auto lookup = [&](int32_t id) { return text ? text(id) : std::string(); };
    Set(Lines, 3, ZqLang::Printf(lookup(3166), WinCur, WinTotal, Rate(WinCur, WinTotal)), {}, CurRate, CurRate);
    Set(Lines, 4, ZqLang::Printf(lookup(3167), AccWin, AccTotal, Rate(AccWin, AccTotal)), {}, AccRate, AccRate);
    ++Version;
    return true;
}

}  // namespace zq
