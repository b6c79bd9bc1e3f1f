#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Handle.h"
#include "Base/Hook.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/RaceCode.h"
#include "Protocol/ZqOp.h"
#include "View/World/ZqBuffAura.h"
#include "View/World/ZqRankAuras.h"

namespace zq {

class CharacterView;
class LoginContext;
class WarFeature;
class WorldModel;
struct Buff;

/// The three looping aura ticks of a frame: the chip carriers' crystals, the newest helpful and harmful effect on
/// each player, and the rank markers. Each frame it builds the wishes from the world state and hands them to the
/// view's aura managers, which start, keep and stop the effects. A feature of the login, so what it keeps of the ranks
/// starts afresh with each.
class AuraTicks {
public:
    /// What one frame of the world looks like to the auras.
    struct Scene {
        const WorldModel* Model = nullptr;
        std::function<CharacterView*(const WorldEntity*)> ViewOf;
        Handle<CharacterView> Avatar;
        bool AvatarDead = true;
        uint64_t SelfFlags = 0;
        /// The server named the own character as the chip's carrier.
        bool SelfCarrier = false;
        int SelfRace = 0;
        /// The own character's effects; null without a character model.
        const std::vector<Buff>* SelfBuffs = nullptr;
        /// The own guild, 0 for none.
        uint32_t SelfGuild = 0;
        /// The camera in the effect root's space; none when either is missing, and then nothing is far.
        std::optional<Vec3> Camera;
        /// A view's position in the same space.
        std::function<Vec3(const CharacterView&)> Where;
        /// The serials of the race's three group targets; `NoTarget` for an empty slot.
        std::array<uint32_t, 3> GroupTargets{NoTarget, NoTarget, NoTarget};
        /// The known grade of a player's guild (0 none, -1 unknown), and of the own guild; unset answers 0.
        std::function<int(const WorldEntity&)> PlayerGrade;
        std::function<int()> SelfGrade;
        /// A guild master's aura waits for the grade of this player's guild, or of the own guild (0).
        std::function<void(uint32_t serial)> NeedGuild;
    };
    static constexpr uint32_t NoTarget = 0xFFFFFFFF;

    /// The rank byte that a character's state flags leave, kept from frame to frame.
    struct RankState {
        uint8_t Byte = 0;
        uint64_t Last = 0;
        bool Seen = false;
    };

    AuraTicks(LoginContext& context, WarFeature& war);

    /// The character model's last-effect notice of a player who is not in the party, whose list becomes that one
    /// effect; party members are fed by the party's messages.
    void OnLastEffectChanged(uint8_t kind, uint32_t serial, uint16_t code);
    /// A party member's effects as the member message lists them: its lists start again with these.
    void PartyMemberCont(ByteView body);
    /// One effect of a party member, added or taken away.
    void PartyMemberContEffect(uint32_t serial, bool add, uint16_t code);
    bool IsPartyMate(uint32_t serial) const;
    /// The visible player of a serial, never the own character; null when out of sight.
    EntityRef PlayerInView(uint32_t serial) const;

    /// The leaders' group targets: (13,107) set on this client's request, (13,110) set by the server, (13,109)
    /// cleared. Each is consumed, also when malformed.
    bool OnGroupTargetPacket(ZqOp op, ByteView body);
    /// The known grade of a guild: 0 for none, the learned one, else -1 while unknown.
    int GuildGrade(uint32_t guild, bool self) const;

    void TickCarrierAura();
    void TickBuffAura();
    void TickRankAura();

    /// The rank bytes of the players in view and of the avatar, and the wishes that they give each frame.
    class RankBook {
    public:
        /// The frame's wishes, in a list that the book keeps and fills again at the next call.
        const std::vector<ZqRankAuras::In>& Wishes(const Scene& scene);
        /// Players whose rank byte is kept; one goes once the world model holds another or none for its key.
        size_t Kept() const { return _rank.size(); }
        /// What the book keeps of the avatar's own rank.
        const RankState& Self() const { return _self; }

    private:
        std::unordered_map<uint64_t, std::pair<EntityRef, RankState>> _rank;
        RankState _self;
        std::vector<ZqRankAuras::In> _wishes;
    };

    static std::vector<ZqCarrierAura::Carrier> Carriers(const Scene& scene);
    static std::vector<ZqBuffAura::Want> BuffWants(const Scene& scene);

    /// 0, 1 or 2 from a race-sex; the two further race-sexes count as the third race.
    static int RaceOf(uint8_t raceSex) { return RaceOfCode(raceSex); }
    /// The known grade of a guild: 0 for none, -1 while unknown.
    static bool NoGuild(uint32_t guild) { return guild == 0 || guild == 0xFFFFFFFF; }
    /// One character's aura for this frame; `grade` gives the guild's grade and is asked only of a guild master,
    /// whose aura alone depends on it.
    template <class Grade>
    static ZqRankAuras::In RankFrame(RankState& state, Handle<CharacterView> view, uint64_t flags, int race,
                                     Grade&& grade);
    /// Follows the state flags into the rank byte; true when a change of flags restarts the aura.
    static bool StepRank(RankState& state, uint64_t flags);

    RankBook Ranks;
    std::array<uint32_t, 3> GroupTargets{NoTarget, NoTarget, NoTarget};
    int GroupTargetPackets = 0;
    /// Guild grades learned from guild queries, by guild serial; the character menu fills them.
    std::unordered_map<uint32_t, uint8_t> GuildGrades;
    /// The guild of a visible player as the character menu knows it (0xFFFFFFFF unknown), and its query of a guild
    /// that a guild master's aura waits for; the social topic binds both.
    Hook<uint32_t(uint32_t serial)> GuildOf{"AuraTicks.GuildOf"};
    Hook<void(uint32_t guild)> AskGuild{"AuraTicks.AskGuild"};
    /// A guild's grade that the guild queries learned, none while unknown; consulted after `GuildGrades`.
    Hook<std::optional<int>(uint32_t guild)> LearnedGrade{"AuraTicks.LearnedGrade"};
    /// The own guild's grade as the guild services know it, none while they do not know it; the guild NPC topic
    /// binds it, and none leaves it to `GuildGrades`.
    Hook<std::optional<int>()> OwnGuildGrade{"AuraTicks.OwnGuildGrade"};

private:
    Scene Current() const;
    static ZqContLists& ListsOf(WorldEntity& player);
    static int64_t Stamp();

    LoginContext& _context;
    WarFeature& _war;
};

}  // namespace zq
