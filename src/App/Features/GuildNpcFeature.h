#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class AuraTicks;
class GuildBoardFeature;
class LoginContext;
class NpcFeature;
class NpcStubsFeature;
class SocialFeature;
class ZqGuildNpcWindows;

/// The guild NPCs of one login: founding a guild with a party of eight, the guild ranking, the guild battle NPC with
/// its ranking, schedule and score, and the guild room's rental and entry. It owns the session's guild NPC model and
/// windows, sends their requests, reads the guild NPC messages and the head of the member download, counts the
/// battle down, closes the battle window when the player walks away from its NPC, and tells the auras the own
/// guild's grade. A feature of the login.
class GuildNpcFeature {
public:
    static constexpr int TextCannotFound = 1294, TextNamePrompt = 1291, TextNameEmpty = 1293;
    static constexpr int TextRoomNoGuild = 2756, TextRoomOffer = 2757, TextRoomNotSenior = 2758, TextRoomCost = 2759,
                         TextRoomConfirm = 2760, TextRoomEnter = 2761;
    static constexpr int RankingId = 135, CircleZoneId = 101, GuildNameId = 24592;
    static constexpr float NpcRange = 30;
    static constexpr double AnswerSeconds = 10;

    GuildNpcFeature(LoginContext& context, GuildBoardFeature& board, NpcFeature& npc, NpcStubsFeature& stubs,
                    AuraTicks& auras, SocialFeature& social);
    ~GuildNpcFeature();
    GuildNpcFeature(const GuildNpcFeature&) = delete;
    GuildNpcFeature& operator=(const GuildNpcFeature&) = delete;

    ZqGuildNpc& EnsureGuildNpc();
    /// Makes and wires the windows once; false without a HUD.
    bool EnsureGuildWindows();
    bool GuildNpcMenu(const EntityRef& npc, int code);
    void CreateGuild();
    int PartyMembersWithMe() const;
    bool OnGuildNpcPacket(ZqOp op, ByteView body);
    void TickGuildNpc(double now, float dt);

    // The guild room.
    void GuildRoom();
    void RoomRentAsk(uint32_t guild, uint8_t type);
    void AskRoomEnter(uint32_t guild, uint8_t type);

    ZqGuildNpc* GuildNpc() const { return _model.get(); }
    ZqGuildNpcWindows* GuildWindows() const { return _windows.get(); }
    const EntityRef& From() const { return _guildNpcFrom; }

    // Read by the tours.
    int Requests = 0;

private:
    bool Send(const Bytes& frame, const std::string& what);
    uint32_t GuildSerial() const;
    bool InGuild() const;
    std::string Currency() const;
    void NameGiven(const std::string& name);
    /// Sends a rent or entry request unless one waits for its answer; true when it went out.
    bool RoomSend(const Bytes& frame, const std::string& what);
    /// The avatar stands in the guild room's map that the entry took it to.
    bool InRoom() const;
    void OnRoomAnswer(const ZqGuildNpc::RoomAnswer& answer);
    void Box(std::string text, int type, std::function<void()> ok = nullptr, std::function<void()> cancel = nullptr);

    LoginContext& _context;
    GuildBoardFeature& _board;
    NpcFeature& _npc;
    NpcStubsFeature& _stubs;
    std::unique_ptr<ZqGuildNpc> _model;
    std::unique_ptr<ZqGuildNpcWindows> _windows;
    EntityRef _guildNpcFrom;
    double _roomSentAt = -1;
    /// The map of the guild room that the avatar was taken into; -1 outside one.
    int32_t _roomMap = -1;
};

}  // namespace zq
