/*
 * Turns state flags into a rank code and a bomb class, result codes into text ids, and message
 * bodies into one common bomb form. It keeps no state; the builders and readers translate between
 * wire records and plain values.
 */
#include "Game/Nuclear/ZqNuclear.h"

#include "Game/Items/ZqItemUse.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqNuclear {
namespace {

glm::vec3 V(const WirePosition& pos) {
    return {pos[0], pos[1], pos[2]};
}

}  // namespace

// Bit 16 wins over all others. Without bit 17 only bit 42 counts; with it, the lowest set bit of
// 33 to 40 gives 2 to 9. Bits 17 and 37 give 6.
int BossCode(uint64_t f) {
    if ((f >> 16 & 1) != 0) return 10;
    if ((f >> 17 & 1) == 0) return (f >> 42 & 1) != 0 ? 1 : 0;
    for (int i = 0; i < 8; ++i) {
        if ((f >> (33 + i) & 1) != 0) return i + 2;
    }
    return 0;
}

bool IsLeader(int bossCode) {
    return bossCode == 2 || bossCode == 6 || bossCode == 10;
}

// Gives a class of 0 or more for just the codes that IsLeader accepts, so the two must change
// together.
int UseClass(int bossCode) {
    return bossCode == 10 ? 0 : bossCode == 2 ? 1 : bossCode == 6 ? 2 : -1;
}

bool IsControl(int trapIndex) {
    return ZqItemUse::Data::TrapType(trapIndex) == ControlType;
}

int32_t ResultText(int code) {
    switch (code) {
        case 3: return 3304;
        case 4: return 3305;
        case 5: return 3306;
        case 6: return 3307;
        case 7: return 3308;
        case 8: return 364;
        case 9: return 3309;
        case 10: return 3310;
        case 11: return 3311;
        case 12: return 3302;
        default: return TextUnknown;
    }
}

Bytes BuildEnableControl(uint16_t serial) {
    return ZqWire::Build(request_enable_nuclear_control{.wItemSerial = serial});
}

Bytes BuildDropPosition(glm::vec3 pos) {
    return ZqWire::Build(request_select_drop_position{.fPos = {pos.x, pos.y, pos.z}});
}

BombAt PositionResult(ByteView body) {
    const auto taken = ZqMessages::TryRead<nuclear_position_result>(body).value_or(nuclear_position_result{});
    // No race is read from this message; 0 fills the field, and the caller must supply the race.
    return {0, taken.byClass, V(taken.fPos)};
}

BombAt DropResult(ByteView body) {
    const auto drop =
        ZqMessages::TryRead<_nuclear_bomb_drop_result_zocl>(body).value_or(_nuclear_bomb_drop_result_zocl{});
    return {drop.byRaceCode, drop.byClass, V(drop.fPos)};
}

BombAt PositionInform(ByteView body) {
    const auto at =
        ZqMessages::TryRead<_nuclear_bomb_position_inform_zocl>(body).value_or(_nuclear_bomb_position_inform_zocl{});
    return {at.byRace, at.byClass, V(at.fPos)};
}

std::vector<BombAt> CurrentState(ByteView body) {
    std::vector<BombAt> bombs;
    const auto state = ZqMessages::TryRead<_nuclear_bomb_current_state_zocl>(body);
    // A refused body gives an empty list, not a bomb at the origin.
    if (!state) return bombs;
    for (const auto& bomb : EntriesOf(state->nuclear, state->nNum))
        bombs.push_back({bomb.byRace, bomb.byClass, V(bomb.fPos)});
    return bombs;
}

}  // namespace zq::ZqNuclear
