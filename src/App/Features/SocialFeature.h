#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcStubSender;
class ZoneDispatch;

/// What the player does with other players outside a party, for one login: the character menu's join of a clicked
/// player's guild, the cache of other players' guilds, guild names, emblems, grades and honour ranks that the name
/// plates read, the group whisper with its reply, and the party invitation by name that reaches a player anywhere.
/// Its caches belong to the login, so that another world never shows this one's names. A feature of the login.
class SocialFeature {
public:
    static constexpr uint32_t NoGuild = 0xFFFFFFFF;
    static constexpr uint8_t NoRank = 255;
    /// A join application, and a guild question, without an answer are given up after this long.
    static constexpr double AnswerSeconds = 10;
    static constexpr size_t MaxGroup = 4;

    SocialFeature(LoginContext& context, ZoneDispatch& zone, NpcStubSender& stubs);
    SocialFeature(const SocialFeature&) = delete;
    SocialFeature& operator=(const SocialFeature&) = delete;

    // The caches that the name plates and the rank aura read.
    uint32_t GuildOf(const WorldEntity* e) const;
    std::optional<std::string> GuildNameOf(uint32_t serial) const;
    std::pair<uint32_t, uint32_t> GuildEmblemOf(uint32_t serial) const;
    std::optional<uint8_t> GuildGradeOf(uint32_t serial) const;
    uint8_t HonorRankOf(const WorldEntity* e) const;
    /// Asks for a guild whose name is not known yet; the name plates call it every frame.
    void WantGuildInfo(uint32_t guild);
    void AskGuild(uint32_t guild, std::string_view what = "(rank aura)");
    bool InGuild() const;

    void CharMenuJoinGuild(const EntityRef& e);
    /// A guild join application waits for its answer, whether the character menu's entry or the guild window sent
    /// it: while it does, neither sends another. The answer lowers it, and so does `AnswerSeconds` without one.
    bool JoinWaiting() const { return _join.Raised; }
    /// Marks a join application that the guild window has sent.
    void JoinSent();
    /// The answer says that the application is lodged: code 0, or no body at all.
    Signal<> JoinLodged;

    /// The chat commands for several names, the reply to a group and the invitation by name.
    void GroupWhisper(const std::vector<std::string>& to, std::string_view text);
    bool GroupReply(std::string_view text);
    void AwayPartyInvite(std::string_view name);
    /// Who whispered last; a group as its names joined with ",". Shared with the chat input.
    std::string LastWhisperer;

    static std::vector<std::string> GroupNames(const std::vector<std::string>& names, std::string_view own);
    static std::optional<Bytes> BuildGroupWhisper(const std::vector<std::string>& names, std::string_view text);
    static bool ParseGroupWhisper(ByteView body, std::string& sender, std::vector<std::string>& names,
                                  std::string& text);
    static std::string AwayPartyText(int code);

    bool OnCharMenuPacket(ZqOp op, ByteView body);
    /// Per frame, with the real time since start-up in seconds.
    void TickCharMenu(double now);

    uint8_t OwnHonorRank = NoRank;
    // Requests sent, for the tours, by kind; the sender counts them all.
    int JoinApplies = 0;
    int GroupWhispers = 0;
    int AwayInvites = 0;
    int GuildQueries = 0;
    /// The other participants of the current group conversation.
    std::vector<std::string> Group;

    /// Sends a request of the character menu's topics through the login's NPC service sender, which counts it and
    /// logs it under "npc"; false when nothing went.
    bool SendStub(const Bytes& frame, const std::string& what);
    /// Wraps an answer that the HUD may give after this login has gone: then it does nothing.
    std::function<void()> Guarded(std::function<void()> action);

private:
    void Say(const std::string& text) const;
    std::string OwnName() const;
    double Now() const;
    int64_t NowMs() const;
    void OnGuildInfo(ByteView body);
    void OnJoinResult(ByteView body);
    void OnGroupWhisper(ByteView body);
    void OnAwayQuestion(ByteView body);
    LoginContext& _context;
    ZoneDispatch& _zone;
    NpcStubSender& _stubs;
    std::map<uint32_t, uint32_t> _playerGuild;
    std::map<uint32_t, std::string> _guildNames;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> _guildEmblems;
    std::map<uint32_t, uint8_t> _guildGrades;
    /// When each guild was last asked for, in real seconds.
    std::map<uint32_t, double> _guildAsked;
    std::map<uint32_t, uint8_t> _playerHonor;
    std::function<void()> _afterGuildName;
    uint32_t _afterGuildSerial = NoGuild;
    ZqPendingMark _join;
    std::string _appliedGuild;
    uint16_t _awayBossIndex = 0;
    uint32_t _awayBossSerial = 0;
    /// The character whose surroundings `_playerGuild` holds.
    uint32_t _character = 0;
};

}  // namespace zq
