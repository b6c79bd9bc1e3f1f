/*
 * Works out from a character's state flags which effect ids, scale and rank it should have.
 * OnStateFlag and OnFrame derive the next rank byte from the current one, and Frame turns that
 * byte into a complete Want. Nothing is stored here, so the caller must keep the byte between
 * calls and pass it back in.
 */
#include "Game/Ranks/ZqRankAura.h"

namespace zq::ZqRankAura {

uint32_t RaceNibble(int race) {
    return race == 0 ? 7 : race == 1 ? 9 : 4;
}

uint32_t RankId(int rank, int race) {
    if (rank < 1 || rank > 3) return 0;
    // The race goes into bits 16 to 19, and the low part counts down as the rank rises: rank 3 of
    // race 0 gives 0x11F70160, rank 1 of race 1 gives 0x11F90162.
    const uint32_t racePart = 0x11F00000 | RaceNibble(race) << 16;
    return racePart | static_cast<uint32_t>(0x160 + (3 - rank));
}

uint32_t ViceSkillId(int race, bool removal) {
    const uint32_t id = race == 0 ? 0x3F6F1F70 : race == 1 ? 0x3F6F1FB0 : 0x3F6F1FF0;
    // The base ids are even, so setting the lowest bit gives the removal partner: 0x3F6F1F70
    // becomes 0x3F6F1F71.
    return removal ? id | 1 : id;
}

int CharRank(uint64_t flags) {
    if ((flags & Patriarch) != 0) return 3;
    if ((flags & Vice) != 0) return 2;
    return (flags & GuildMaster) != 0 ? 1 : 0;
}

// Patriarch keeps the current byte here; OnFrame is what raises it to 3.
uint8_t OnStateFlag(uint8_t current, uint64_t flags) {
    if ((flags & Patriarch) != 0) return current;
    if ((flags & Vice) != 0) return 2;
    return (flags & GuildMaster) != 0 ? 1 : 0;
}

uint8_t OnFrame(uint8_t current, uint64_t flags) {
    // While Stone is set the rank byte is frozen, whatever the other flags say.
    if ((flags & Stone) != 0) return current;
    if ((flags & Patriarch) != 0) return 3;
    if ((flags & (Vice | GuildMaster)) != 0) return (flags & Vice) != 0 ? 2 : 1;
    return current;
}

bool Resets(uint64_t flags) {
    // False only when all three flags are set together; one missing flag is enough for true.
    return (flags & (Carrier | Stone | GuildBattle)) != (Carrier | Stone | GuildBattle);
}

float ScaleOf(uint64_t flags) {
    if ((flags & Patriarch) != 0) return 1.5f;
    return (flags & Vice) != 0 ? 0.8f : 1.0f;
}

Want Frame(uint8_t rankByte, uint64_t flags, int race, int guildGrade, bool viceSkillOn) {
    Want want;
    if (rankByte == 2 || rankByte == 3) {
        want.Rank = RankId(rankByte, race);
        want.Scale = ScaleOf(flags);
        if (rankByte == 2) {
            if ((flags & AuraSkill) != 0) {
                want.ViceSkill = ViceSkillId(race, false);
            } else {
                // Asks for an end only if the skill effect is running.
                want.ViceSkillEnds = viceSkillOn;
            }
        }
    } else if (rankByte == 1) {
        // A negative grade means unknown: the guild is asked for and no rank aura shown yet.
        // Grades 0 to 2 are known but too low for one.
        if (guildGrade < 0) want.NeedGuild = true;
        if (guildGrade >= 3) want.Rank = RankId(1, race);
    }
    want.Stone = (flags & Stone) != 0 ? StoneId : 0;
    return want;
}

uint32_t MarkerId(int kind) {
    constexpr std::array<uint32_t, GroupKinds> Markers = {0x11F70181, 0x11F90182, 0x11F40183};
    return kind >= 0 && kind < GroupKinds ? Markers[kind] : 0;
}

int MarkerKind(std::span<const uint32_t> serials, uint32_t serial) {
    // This value marks no serial, so it must not match a slot that holds the same value.
    if (serial == 0xFFFFFFFF) return -1;
    for (size_t kind = 0; kind < serials.size() && kind < GroupKinds; ++kind) {
        if (serials[kind] == serial) return static_cast<int>(kind);
    }
    return -1;
}

}  // namespace zq::ZqRankAura
