#pragma once

#include "Base/Bytes.h"
#include "Base/Signal.h"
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
    /// Reads a body into the race information; false when it is refused.
    bool Read(ZqOp op, ByteView body);

    LoginContext& _context;
    QuestFeature& _quests;
    /// The last accepted bodies, read again in a new language: their lines are made of texts and numbers.
    Bytes _leaders, _winRate;
    Subscription _language;
};

}  // namespace zq
