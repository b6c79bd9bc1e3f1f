#include "Game/Nuclear/ZqNuclear.h"

#include "Game/Items/ZqItemUse.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqNuclear {
namespace {

glm::vec3 V(const ByteReader& in, size_t offset) {
    return {in.F32At(offset), in.F32At(offset + 4), in.F32At(offset + 8)};
}

}  // namespace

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
    return ZqWire::Build({Type, 1}, ByteWriter().U16(serial).Take());
}

Bytes BuildDropPosition(glm::vec3 pos) {
    return ZqWire::Build({Type, 2}, ByteWriter().F32(pos.x).F32(pos.y).F32(pos.z).Take());
}

BombAt PositionResult(ByteView body) {
    const ByteReader in(body);
    return {0, in.U8At(16), V(in, 4)};
}

BombAt DropResult(ByteView body) {
    const ByteReader in(body);
    return {in.U8At(0), in.U8At(4), V(in, 5)};
}

BombAt PositionInform(ByteView body) {
    const ByteReader in(body);
    return {in.U8At(0), in.U8At(1), V(in, 2)};
}

std::vector<BombAt> CurrentState(ByteView body) {
    std::vector<BombAt> bombs;
    if (body.empty() || body[0] < 1 || body[0] > 9) return bombs;
    const ByteReader in(body);
    for (size_t k = 0; k < body[0] && 15 + 14 * k <= body.size(); ++k) {
        const size_t at = 1 + 14 * k;
        bombs.push_back({in.U8At(at), in.U8At(at + 1), V(in, at + 2)});
    }
    return bombs;
}

}  // namespace zq::ZqNuclear
