/*
 * Feeds two race messages, the leaders with the tax and the win rates, into the race information
 * that the quest feature owns, then refreshes the tracker if its windows exist. The last accepted
 * body of each is kept, so a language change can build the lines again without asking the server.
 */
#include "App/Features/RaceInfoFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/QuestFeature.h"
#include "Base/Text.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {

RaceInfoFeature::RaceInfoFeature(LoginContext& context, QuestFeature& quests) : _context(context), _quests(quests) {
    context.Wiring += context.App.Router.Add(ZoneRank::RaceInfo, this, &RaceInfoFeature::OnRaceInfoPacket);
    _language = ZqLang::Changed().Connect([this] {
        // Both reads run as separate statements: joined by a plain "or", a successful first read
        // would skip the second and leave its lines in the old language.
        const bool leaders = !_leaders.empty() && Read(Op::notify_race_leader_s_owner_u_taxrate, _leaders);
        const bool rate = !_winRate.empty() && Read(Op::notify_race_boss_winrate_zocl, _winRate);
        if (ZqQuestWindows* windows = _quests.QuestWindows(); windows && (leaders || rate)) windows->RefreshTracker();
    });
}

bool RaceInfoFeature::Read(ZqOp op, ByteView body) {
    const auto text = [](int32_t id) { return ZqStep3Data::Text(id); };
    ZqRaceInfo& info = _quests.RaceInfo;
    if (op == Op::notify_race_boss_winrate_zocl) return info.OnWinRate(body, text);
    const uint8_t raceSex = _context.Session.Selected ? _context.Session.Selected->RaceSex : 0;
    return info.OnLeaders(body, raceSex, text);
}

bool RaceInfoFeature::OnRaceInfoPacket(ZqOp op, ByteView body) {
    if ((op != Op::notify_race_leader_s_owner_u_taxrate && op != Op::notify_race_boss_winrate_zocl) || body.empty())
        return false;
    ++RaceInfoPackets;
    // A refused body is consumed but not stored, so the last good one remains for the next
    // language change.
    if (!Read(op, body)) return true;
    (op == Op::notify_race_boss_winrate_zocl ? _winRate : _leaders).assign(body.begin(), body.end());
    if (op == Op::notify_race_leader_s_owner_u_taxrate) {
        std::string names;
        for (const std::string& leader : _quests.RaceInfo.Leaders) {
            // Empty places are skipped, so "A", "" and "B" are logged as "A / B".
            if (leader.empty()) continue;
            if (!names.empty()) names += " / ";
            names += leader;
        }
        _context.App.Log.Info("race", "{0} leaders: {1}", Op::notify_race_leader_s_owner_u_taxrate, names);
    }
    if (ZqQuestWindows* windows = _quests.QuestWindows()) windows->RefreshTracker();
    return true;
}

}  // namespace zq
