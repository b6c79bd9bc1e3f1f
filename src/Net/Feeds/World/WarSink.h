#pragma once

#include <array>
#include <cstdint>

#include "Base/Bytes.h"
#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

/// A holy stone or holy keeper that comes into view.
struct HolyObject {
    static constexpr uint8_t NoRace = 255;

    CombatKind Kind = CombatKind::HolyStone;
    uint16_t Rec = 0;
    uint16_t Index = 0;
    uint32_t Serial = 0;
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Z = 0;
    uint8_t MasterRace = 0;  ///< The race that holds the stone; `NoRace` for a keeper.
    uint8_t Oper = 0;
    uint8_t Chip = 0;
    int32_t ControlLeftSec = 0;

    bool operator==(const HolyObject&) const = default;
};

/// Takes the messages of the holy stone war.
class IWarSink {
public:
    virtual ~IWarSink() = default;

    /// The hit-point rate of each race's stone.
    virtual void OnStoneHp(const std::array<uint16_t, 3>& rate) = 0;
    virtual void OnStoneHpClose() = 0;
    virtual void OnHolyAppear(const HolyObject& object) = 0;
    virtual void OnHolyDestroy(CombatKind kind, uint32_t serial, uint8_t code) = 0;
    virtual void OnStoneState(uint32_t serial, uint8_t oper, uint16_t rate) = 0;
    /// Any other message of the war's type, undecoded. `body` is valid during the call only.
    virtual void OnWarInform(uint8_t sub, ByteView body) = 0;
};

}  // namespace zq
