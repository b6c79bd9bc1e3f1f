#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Items/UseDecision.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/ZqOp.h"

namespace zq {

class ItemUseFeature;
class LoginContext;
class Step3Feature;

/// Towers, traps and miners in the world of one login: their records put into the world model, their removal with
/// a take-up or death clip, stealthed traps hidden from other races, the click with its take-back entry, and the
/// tower build request with its materials. A feature of the login; the miner feature spawns and removes through it.
class FieldStructures {
public:
    static constexpr int TextTrapName = 62, TextOwnMiner = 2658, TextMinerSuffix = 2659, TextNoSkill = 359,
                         TextNoMaterial = 361, TextTowerBuilt = 791, TextTowerBack = 803, TextTowerComplete = 805,
                         TextTowerContinue = 806, TextTrapMade = 807, TextTrapComplete = 818, TextTrapBack = 3239,
                         TextCollect = 1165;
    static constexpr float TowerMenuRange = 100, LongestRemoval = 2, BuildAhead = 20;
    static constexpr uint16_t NoItem = 0xFFFF;
    static constexpr int32_t TowerEffect = 19, TrapEffect = 20;

    FieldStructures(LoginContext& login, Step3Feature& step3, ItemUseFeature& use);

    EntityRef Spawn(const StructureAppear& record);
    void Remove(ObjKind kind, uint32_t serial, uint8_t code);
    void ApplyTrapVisibility(const EntityRef& trap, bool transparent);
    bool Clicked(const EntityRef& entity, bool ctrl);
    bool Collect(const EntityRef& entity);
    bool BuildTower(const ItemRef& item);
    bool OnFieldPacket(ZqOp op, ByteView body);

    /// Sends a request to the zone server; the login's by default.
    Seam<bool(const Bytes&)> SendFrame;
    std::map<uint32_t, uint16_t> TowerItems;
    uint16_t TowerBuildItem = NoItem;
    int Removed = 0;
    int StagedRemovals = 0;
    int TowerShots = 0;
    int TrapAttacks = 0;

private:
    void OnResult(ZqOp op, ByteView body);
    void SayText(int id) const;
    void SayCode(int id, int code) const;

    LoginContext& _login;
    ItemUseFeature& _use;
    FieldShared::CharacterWatch _character;
};

}  // namespace zq
