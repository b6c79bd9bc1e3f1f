#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "Base/Bytes.h"
#include "Game/Revive/ZqReviveFlow.h"
#include "Net/Feeds/Common/ObjectKinds.h"
#include "Protocol/ZqOp.h"
#include "UI/Hud/HudLogin.h"

namespace zq {

class LoginContext;

/// The own character's death and return to life in one login: the revive question in the HUD's event list, the
/// request when the player accepts it or its time runs out, the server's answers, and the name of the player who
/// made the kill. A feature of the login; its flow goes with it.
class ReviveFeature {
public:
    explicit ReviveFeature(LoginContext& context);
    ReviveFeature(const ReviveFeature&) = delete;
    ReviveFeature& operator=(const ReviveFeature&) = delete;
    ~ReviveFeature();

    /// Sees every message that gets this far in the zone chain and never consumes one.
    bool ReviveOnPacket(ZqOp op, ByteView body);
    void TickRevive();
    /// The HUD's and the touch screen's revive button.
    bool ReviveRequest();
    bool SendRevivalRequest();
    std::optional<ZqReviveFlow::KillerInfo> KillerOfAvatar() const;
    bool IsSelf(uint32_t id, uint32_t serial) const;
    /// What the HUD's notice says while the character lies fallen and the choice is the player's.
    std::optional<FallenNotice> Notice() const;
    /// Real milliseconds since start-up: the clock of the flow and of the HUD's event list.
    int64_t UiNowMs() const;

    ZqReviveFlow Revival;
    std::pair<CombatKind, uint32_t> LastAttacker{CombatKind::Monster, 0};
    int RevivalRequests = 0;

private:
    LoginContext& _context;
    int _hudTicket = -1;
};

}  // namespace zq
