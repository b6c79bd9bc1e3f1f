#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Base/Bytes.h"
#include "Protocol/ZqWire.h"

namespace zq {

/// The animus companion's requests and the readers of the messages that describe animus companions: the recall
/// answer, an animus appearing (created, already there, or moving), its moves, its removal and the list of the
/// player's animus items.
namespace ZqAnimusWire {

/// The type of the animus's own messages, which its flow reads.
constexpr uint8_t Type = 22;

struct Recall {
    uint8_t Code = 0;  ///< 0 when recalled
    uint32_t Serial = 0;
    uint16_t Hp = 0;
    uint16_t Fp = 0;
    uint32_t Exp = 0;
    uint16_t LeftFp = 0;  ///< the player's own FP afterwards
};

struct Create {
    uint16_t Index = 0;
    uint16_t RecIndex = 0;  ///< the animus kind
    uint32_t Serial = 0;
    int16_t X = 0, Y = 0, Z = 0;
    uint8_t Level = 0;
    uint32_t Master = 0;
    bool Moving = false;
    int16_t TX = 0, TZ = 0;
};

struct Move {
    uint32_t Serial = 0;
    int16_t X = 0, Y = 0, Z = 0;
    int16_t TX = 0, TZ = 0;
    float Speed = 0;
};

struct Download {
    int32_t Kind = 0;
    uint32_t Exp = 0;
    uint32_t Param = 0;  ///< HP in the low 16 bits, FP in the high 16 bits
};

constexpr size_t MaxDownload = 4;

/// The record at the front of a body that holds it whole; what lies behind it is not read. The animus's messages
/// are read so: a longer body is taken, a shorter one is not.
template <WireRecord T>
std::optional<T> Whole(ByteView b) {
    if (b.size() < WireSize<T>) return std::nullopt;
    return ZqWire::Read<T>(b);
}

Bytes BuildRecall(uint16_t itemSerial, uint16_t hp, uint16_t fp);
Bytes BuildReturn();
/// 0 attack mode, 1 move mode.
Bytes BuildCommand(uint8_t code);
Bytes BuildTarget(uint8_t wireKind, uint16_t index, uint32_t serial);

// Each reader answers false for a body shorter than its message and then leaves its output empty.
bool ParseRecall(ByteView b, Recall& out);
/// (3,18): the object index comes before the kind.
bool ParseCreate(ByteView b, Create& out);
/// (4,13): the kind comes before the object index.
bool ParseFix(ByteView b, Create& out);
/// (4,24), an animus that appears while walking.
bool ParseRealMove(ByteView b, Create& out, float& speed);
bool ParseMove(ByteView b, Move& out);
bool ParseDestroy(ByteView b, uint32_t& serial, uint8_t& code);
/// (3,15): at most four items; a slot with a negative kind is empty.
std::vector<Download> ParseDownload(ByteView b);

/// The game text of a refused recall or return.
int32_t ResultText(uint8_t code);

}  // namespace ZqAnimusWire
}  // namespace zq
