#include "Game/Animus/ZqAnimusWire.h"

#include "Protocol/ZqWire.h"

namespace zq::ZqAnimusWire {

Bytes BuildRecall(uint16_t itemSerial, uint16_t hp, uint16_t fp) {
    return ZqWire::Build({Type, 1}, ByteWriter().U32(itemSerial).U16(hp).U16(fp).Take());
}

Bytes BuildReturn() {
    return ZqWire::Build({Type, 3}, {});
}

Bytes BuildCommand(uint8_t code) {
    return ZqWire::Build({Type, 5}, Bytes{code});
}

Bytes BuildTarget(uint8_t wireKind, uint16_t index, uint32_t serial) {
    return ZqWire::Build({Type, 7}, ByteWriter().U8(wireKind).U16(index).U32(serial).Take());
}

bool ParseRecall(ByteView b, Recall& out) {
    out = {};
    if (b.size() < 15) return false;
    const ByteReader in(b);
    out = {.Code = in.U8At(0),
           .Serial = in.U32At(1),
           .Hp = in.U16At(5),
           .Fp = in.U16At(7),
           .Exp = in.U32At(9),
           .LeftFp = in.U16At(13)};
    return true;
}

namespace {

void ReadPlace(const ByteReader& in, Create& out) {
    out.Serial = in.U32At(4);
    out.X = in.I16At(8);
    out.Y = in.I16At(10);
    out.Z = in.I16At(12);
}

}  // namespace

bool ParseCreate(ByteView b, Create& out) {
    out = {};
    if (b.size() < 19) return false;
    const ByteReader in(b);
    out.Index = in.U16At(0);
    out.RecIndex = in.U16At(2);
    ReadPlace(in, out);
    out.Level = in.U8At(14);
    out.Master = in.U32At(15);
    return true;
}

bool ParseFix(ByteView b, Create& out) {
    out = {};
    if (b.size() < 21) return false;
    const ByteReader in(b);
    out.RecIndex = in.U16At(0);
    out.Index = in.U16At(2);
    ReadPlace(in, out);
    out.Level = in.U8At(14);
    out.Master = in.U32At(17);
    return true;
}

bool ParseRealMove(ByteView b, Create& out, float& speed) {
    out = {};
    speed = 0;
    if (b.size() < 29) return false;
    const ByteReader in(b);
    out.RecIndex = in.U16At(0);
    out.Index = in.U16At(2);
    ReadPlace(in, out);
    out.TX = in.I16At(14);
    out.TZ = in.I16At(16);
    out.Level = in.U8At(18);
    out.Master = in.U32At(21);
    out.Moving = true;
    speed = in.F32At(25);
    return true;
}

bool ParseMove(ByteView b, Move& out) {
    out = {};
    if (b.size() < 18) return false;
    const ByteReader in(b);
    out = {.Serial = in.U32At(0),
           .X = in.I16At(4),
           .Y = in.I16At(6),
           .Z = in.I16At(8),
           .TX = in.I16At(10),
           .TZ = in.I16At(12),
           .Speed = in.F32At(14)};
    return true;
}

bool ParseDestroy(ByteView b, uint32_t& serial, uint8_t& code) {
    serial = 0;
    code = 0;
    if (b.size() < 7) return false;
    const ByteReader in(b);
    serial = in.U32At(2);
    code = in.U8At(6);
    return true;
}

std::vector<Download> ParseDownload(ByteView b) {
    std::vector<Download> items;
    if (b.empty()) return items;
    const ByteReader in(b);
    const size_t count = std::min<size_t>(b[0], MaxDownload);
    for (size_t k = 0; k < count; ++k) {
        const size_t at = 1 + 14 * k;
        if (at + 14 > b.size()) break;
        const int8_t kind = in.I8At(at);
        if (kind < 0) continue;
        items.push_back({.Kind = kind, .Exp = in.U32At(at + 1), .Param = in.U32At(at + 5)});
    }
    return items;
}

int32_t ResultText(uint8_t code) {
    constexpr int32_t Texts[] = {654, 643, 644, 645, 646, 647, 648, 649, 650, 647, 651, 652, 653, 654, 2312, 3201};
    return code < std::size(Texts) ? Texts[code] : 654;
}

}  // namespace zq::ZqAnimusWire
