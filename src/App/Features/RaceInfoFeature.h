#pragma once

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class QuestFeature;

/// The own race's standing as the server tells it: its leaders with their guilds and the tax, and the war's win
/// rates, read into the quest feature's race information, whose panel the quest tracker shows. A feature of the
/// login.
class RaceInfoFeature {
public:
    RaceInfoFeature(LoginContext& context, QuestFeature& quests);

    /// Takes (13,101) and (13,123), also when their bodies are refused.
    bool OnRaceInfoPacket(ZqOp op, ByteView body);

    int RaceInfoPackets = 0;

private:
    LoginContext& _context;
    QuestFeature& _quests;
};

}  // namespace zq
