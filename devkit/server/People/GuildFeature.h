#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/Core/ServerContext.h"
#include "server/People/ItemFeature.h"
#include "server/People/LooksFeature.h"
#include "server/World/WorldPresence.h"
#include "server/Zone/EntryFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Guilds: each guild's name, grade, emblem and bank, its roster with each member's class, its applicants and the one
/// case that its seniors vote on. It answers the guild query of other players, the member download with the guild's
/// data, applications and their withdrawal, the seniors' accepting or rejecting of applicants, leaving, the proposals
/// of an expulsion, a withdrawal from the bank or a new master, their votes and their outcome. Guilds are founded,
/// joined and given offline members from the console; they last while the server runs.
///
/// The vote: every senior (master, officer or senior) has one voice, the proposer's proposal being the proposer's
/// agreeing voice; plain members and applicants have none. A case passes as soon as more than half of all the
/// guild's seniors agree and fails as soon as that can no longer happen; either way it is complete at once.
class GuildFeature {
public:
    /// The class bytes of the roster, as the client reads them.
    static constexpr uint8_t Officer = 0, Senior = 1, Plain = 2, Master = 3;
    /// The proposals' kinds on the wire.
    static constexpr uint8_t ExpelCase = 0, WithdrawCase = 1, MasterCase = 6;
    /// The answers of a join application and of the guild requests.
    static constexpr uint8_t Applied = 0, AlreadyInOne = 2, NotFound = 23, Refused = 26, NoRight = 14;
    static constexpr size_t MaxMembers = 50;

    struct Member {
        uint32_t Character = 0;
        std::string Name;
        uint8_t Class = Plain;
        uint8_t Level = 1;
    };
    struct Applicant {
        uint32_t Character = 0;
        std::string Name;
        uint8_t Level = 1;
        uint32_t Time = 0;
    };
    struct Case {
        uint32_t Key = 0;
        uint8_t Kind = 0;
        uint32_t Proposer = 0;
        uint32_t Target = 0;
        uint32_t Value1 = 0, Value2 = 0;
        std::set<uint32_t> Agree, Against;
    };
    struct Guild {
        uint32_t Serial = 0;
        std::string Name;
        uint8_t Grade = 1;
        uint32_t EmblemBack = 0;
        uint32_t EmblemMark = 0;
        double Rizazi = 0;
        double Gold = 0;
        std::vector<Member> Members;
        std::vector<Applicant> Applicants;
        std::optional<Case> Vote;
    };

    GuildFeature(ServerContext& context, WorldPresence& world, LooksFeature& looks, EntryFeature& entry,
                 ItemFeature& items);

    /// Founds a guild; throws when the name is taken, empty or too long.
    Guild& Found(std::string_view name, uint8_t grade);
    /// Puts the player into the guild and shows it to those who see the player; the first member is its master.
    void Join(ZoneClient& player, Guild& guild);
    Guild* Named(std::string_view name);
    const Guild* GuildOf(uint32_t character) const;
    /// Opens a case for a senior; the code of its refusal, or 0.
    uint8_t Propose(Guild& guild, uint32_t proposer, uint8_t kind, uint32_t target, uint32_t value1, uint32_t value2);
    /// A senior's voice on the open case; the code of its refusal, or 0.
    uint8_t Cast(Guild& guild, uint32_t voter, bool agree);

private:
    Guild* GuildOfMutable(uint32_t character);
    Member* MemberOf(Guild& guild, uint32_t character);
    static bool IsSenior(const Member& member) { return member.Class != Plain; }
    void OnQuery(Peer& peer, ByteView body);
    void OnJoinApply(Peer& peer, ByteView body);
    void OnDownload(Peer& peer);
    void OnApplyCancel(Peer& peer);
    void OnAccept(Peer& peer, ByteView body);
    void OnLeave(Peer& peer);
    void OnSuggest(Peer& peer, ByteView body);
    void OnCancelSuggest(Peer& peer, ByteView body);
    void OnVote(Peer& peer, ByteView body);
    void AddCommands(ServerContext& context);
    void AddCaseCommands(AdminCommands& commands);

    /// The guild's data and roster for one of its members; `kind` 0 greets a new member.
    Bytes Download(const Guild& guild, uint8_t kind) const;
    Bytes ApplicantList(const Guild& guild) const;
    /// The open case as `to` sees it: whether that member has voted is theirs alone.
    Bytes VoteProcess(const Guild& guild, bool opened, uint32_t to);
    Bytes VoteState(const Guild& guild);
    void ToMembers(const Guild& guild, ZqOp op, const Bytes& body, uint32_t except = 0);
    void ToSeniors(const Guild& guild, ZqOp op, const Bytes& body);
    ZoneClient* Online(uint32_t character);
    /// Takes the member out of the guild and tells everyone: `expelled` by a vote, else by their own wish.
    void Remove(Guild& guild, uint32_t character, bool expelled);
    void ShowGuild(ZoneClient& player, uint32_t guild);
    /// Ends the open case when its outcome is certain.
    void Settle(Guild& guild);
    void Carry(Guild& guild, const Case& vote);
    int Seniors(const Guild& guild) const;
    int SeniorsOnline(const Guild& guild);
    uint32_t Now() const;

    ServerContext& _context;
    ZoneClients& _clients;
    WorldPresence& _world;
    LooksFeature& _looks;
    ItemFeature& _items;
    std::map<uint32_t, Guild> _guilds;
    /// By character serial, the guild serial of a member, and of an applicant.
    std::map<uint32_t, uint32_t> _members;
    std::map<uint32_t, uint32_t> _applied;
    uint32_t _next = 1;
    uint32_t _nextCase = 1;
    /// The serials of the console's offline members.
    uint32_t _nextBot = 0x7F000001;
};

}  // namespace zq
