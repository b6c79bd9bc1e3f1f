#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zq {

/// Which rank aura, vice skill and stone effects a character's state flags ask for. Stateless: the controller keeps
/// the rank byte of each visible player and the view starts and stops the effects.
namespace ZqRankAura {

constexpr uint64_t Patriarch = 1ull << 16;
constexpr uint64_t Vice = 1ull << 17;
constexpr uint64_t Carrier = 1ull << 22;
constexpr uint64_t Stone = 1ull << 23;
constexpr uint64_t GuildBattle = 1ull << 24;
constexpr uint64_t GuildMaster = 1ull << 42;
constexpr uint64_t AuraSkill = 1ull << 43;
constexpr uint32_t StoneId = 0x11FF1004;
constexpr int GroupKinds = 3;

/// What one character should wear.
struct Want {
    uint32_t Rank = 0;
    uint32_t ViceSkill = 0;
    uint32_t Stone = 0;
    bool ViceSkillEnds = false;
    float Scale = 1;
    bool NeedGuild = false;  ///< the guild's grade is not known yet

    bool operator==(const Want&) const = default;
};

uint32_t RaceNibble(int race);
uint32_t RankId(int rank, int race);
uint32_t ViceSkillId(int race, bool removal);
int CharRank(uint64_t flags);
uint8_t OnStateFlag(uint8_t current, uint64_t flags);
uint8_t OnFrame(uint8_t current, uint64_t flags);
bool Resets(uint64_t flags);
float ScaleOf(uint64_t flags);
Want Frame(uint8_t rankByte, uint64_t flags, int race, int guildGrade, bool viceSkillOn);
uint32_t MarkerId(int kind);
int MarkerKind(std::span<const uint32_t> serials, uint32_t serial);

}  // namespace ZqRankAura
}  // namespace zq
