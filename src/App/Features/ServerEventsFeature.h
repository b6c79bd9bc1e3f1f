#pragma once

#include <functional>
#include <vector>

#include "App/Features/MenuMemory.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Badges/ZqBadges.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Daily/ZqDaily.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
struct WorldEntity;

/// The server's badges, event chains and daily tasks of one login: their models, their state messages from the
/// zone chain and their requests, each query and claim behind its time gate. The server menu's Daily and Events tabs
/// read the models, the name plates the badges and the NPC dialog the chain lines. A feature of the login.
class ServerEventsFeature {
public:
    static constexpr double QueryGap = 2.0, ClaimGap = 0.5;

    ServerEventsFeature(LoginContext& context, MenuMemory& memory);

    bool OnBadgePacket(ZqOp op, ByteView body);
    bool OnChainPacket(ZqOp op, ByteView body);
    bool OnDailyPacket(ZqOp op, ByteView body);

    bool QueryChains();
    bool ClaimChain(int chain, int stage);
    bool ChainNpc(int chain, int stage, int npc);
    std::vector<ZqChain::NpcLine> ChainNpcLines(const WorldEntity* npc) const;
    bool QueryDaily();
    bool ClaimDaily(int slot);
    bool ReplaceDaily(int slot);

    ZqBadges Badges;
    ZqChain Chains;
    ZqDaily Daily;
    /// Told after every chain or daily message, so that an open server menu repaints.
    Signal<> Changed;
    /// Hands a finished request to the zone connection; tests catch it here.
    Seam<bool(const Bytes&)> SendFrame;

private:
    double Now() const;
    bool Send(ZqOp op, const Bytes& body);

    LoginContext& _context;
    // The run's, so that a new login does not open them again.
    MenuMemory::Gates& _chain;
    MenuMemory::Gates& _daily;
};

}  // namespace zq
