#include "App/Features/RaceInfoFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/QuestFeature.h"
#include "Base/Text.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {

RaceInfoFeature::RaceInfoFeature(LoginContext& context, QuestFeature& quests) : _context(context), _quests(quests) {
    context.Wiring += context.App.Router.Add(ZoneRank::RaceInfo, this, &RaceInfoFeature::OnRaceInfoPacket);
}

bool RaceInfoFeature::OnRaceInfoPacket(ZqOp op, ByteView body) {
    if ((op != Op::notify_race_leader_s_owner_u_taxrate && op != Op::notify_race_boss_winrate_zocl) || body.empty())
        return false;
    ++RaceInfoPackets;
    const auto text = [](int32_t id) { return ZqStep3Data::Text(id); };
    ZqRaceInfo& info = _quests.RaceInfo;
    if (op == Op::notify_race_boss_winrate_zocl) {
        if (!info.OnWinRate(body, text)) return true;
    } else {
        const uint8_t raceSex = _context.Session.Selected ? _context.Session.Selected->RaceSex : 0;
        if (!info.OnLeaders(body, raceSex, text)) return true;
        std::string names;
        for (const std::string& leader : info.Leaders) {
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
