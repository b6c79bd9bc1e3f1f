#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"

namespace zq {

/// The rules and messages of the nuclear strike: which leader rank the state flags give, the control item, the
/// result texts, the two requests and the readers of the messages of type 60.
namespace ZqNuclear {

constexpr uint8_t Type = 60;
constexpr int ControlType = 1;
constexpr uint16_t NoSkill = 65535;
constexpr int32_t TextUnusable = 3302, TextSelect = 3303, TextFound = 3093, TextCountdown = 3095, TextCancelled = 3098,
                  TextLeaderOnly = 3100, TextBadPlace = 3135, TextConfirm = 3136, TextUnknown = 3312;
constexpr std::string_view MarkerScript = "magic/effect/weapon_1/nuclear/c/nuclear_land_mag02.json";
constexpr std::string_view MissileScript = "magic/effect/weapon_1/nuclear/i/nuclear_missile.json";
constexpr std::string_view ExplosionScript = "magic/effect/weapon_1/nuclear/d/nuclear_04/nuclear_mag.json";
constexpr int32_t MarkerSound = 277034, MissileSound = 277036, ExplosionSound = 277038;
constexpr float MissileYaw = 90;
constexpr int CountdownSec = 9;
constexpr int FoundMinLevel = 25;

struct BombAt {
    int Race = 0;
    int Cls = 0;
    glm::vec3 Pos{};
};

int BossCode(uint64_t stateFlags);
bool IsLeader(int bossCode);
int UseClass(int bossCode);
bool IsControl(int trapIndex);
int32_t ResultText(int code);
Bytes BuildEnableControl(uint16_t serial);
Bytes BuildDropPosition(glm::vec3 pos);
/// A body that its catalogue entry refuses reads as a bomb of race and class 0 at the origin.
BombAt PositionResult(ByteView body);
BombAt DropResult(ByteView body);
BombAt PositionInform(ByteView body);
std::vector<BombAt> CurrentState(ByteView body);

}  // namespace ZqNuclear
}  // namespace zq
