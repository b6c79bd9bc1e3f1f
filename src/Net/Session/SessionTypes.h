#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Base/Format.h"

namespace zq {

enum class SessionState {
    Offline,
    LoginConnecting,
    LoginAuth,  ///< Also while the account-in-use question is open.
    WorldListWait,
    WorldSelect,
    WorldSelecting,
    ZoneConnecting,  ///< Until the zone server has admitted the client.
    CharListWait,
    CharSelect,
    CharBusy,  ///< A create, delete or select waits for its result.
    Downloading,
    MapLoading,
    InWorld,
    Failed,
    Closed,
};

/// One character of the account, as the lobby shows it.
struct CharacterSlot {
    int Slot = 0;
    std::string Name;
    uint32_t Serial = 0;
    uint8_t RaceSex = 0;
    std::string ClassCode;
    int Level = 0;
    uint32_t BaseShape = 0;
    uint32_t Rizazi = 0;
    uint32_t Gold = 0;
    std::array<int16_t, 8> Equip{-1, -1, -1, -1, -1, -1, -1, -1};

    std::string ToString() const {
        return Format("[{0}] {1} Lv{2} race {3} {4}", Slot, Name, Level, RaceSex, ClassCode);
    }
};

/// The own character as the base download gave it. Map moves change the map and the position, a revival the points.
struct BaseInfo {
    static constexpr size_t EquipCount = 8;
    static constexpr size_t EmbellishCount = 6;

    uint16_t MapIndex = 0;
    float X = 0;
    float Y = 0;
    float Z = 0;
    uint16_t Hp = 0;
    uint16_t MaxHp = 0;
    uint16_t Fp = 0;
    uint16_t MaxFp = 0;
    uint16_t Sp = 0;
    uint16_t MaxSp = 0;
    uint16_t ZoneIndex = 0;
    std::array<int8_t, EquipCount> EquipTable{};
    std::array<uint16_t, EquipCount> EquipIndex{};
    std::array<int8_t, EmbellishCount> EmbTable{};
    std::array<uint16_t, EmbellishCount> EmbIndex{};
    std::array<uint16_t, EmbellishCount> EmbNum{};
    std::array<int8_t, EmbellishCount> EmbSlot{};
    std::array<uint8_t, EquipCount> EquipCs{};  ///< How each item is rented.
    std::array<uint8_t, EmbellishCount> EmbCs{};
    std::array<uint32_t, EquipCount> EquipT{};    ///< Each item's rental time.
    std::array<uint32_t, EquipCount> EquipUpt{};  ///< Each item's upgrade word.
    std::array<uint32_t, EmbellishCount> EmbT{};
    uint16_t ExpRate = 0;
    uint16_t Dp = 0;
    uint16_t MaxDp = 0;
};

}  // namespace zq
