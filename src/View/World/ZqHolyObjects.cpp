/*
 * Translates holy-object messages into changes on world-model entities. Appear creates or
 * refreshes an entity and looks it up again, while State and Destroyed work only on a stone the
 * model already holds and return null otherwise. All three settle a stone's look and rate on the
 * entity; ApplyLook is the separate step that puts a look on the visible model.
 */
#include "View/World/ZqHolyObjects.h"

#include "Game/World/WorldModel.h"
#include "View/World/FxPort.h"

namespace zq {

uint8_t ZqHolyObjects::Look(uint8_t current, bool oper, bool chip) {
    // The chip decides first: with it, oper picks on or chip; without it, only a stone that is not
    // operated drops to off.
    if (chip) return oper ? LookOn : LookChip;
    // Operated without its chip is a passing state that keeps what is shown.
    return oper ? current : LookOff;
}

std::string ZqHolyObjects::EffOf(uint8_t look) {
    switch (look) {
        case LookOn: return "eff/chef/eff/crystal/crystalon.json";
        case LookChip: return "eff/chef/eff/crystal/crystalchip.json";
        default: return "eff/chef/eff/crystal/crystaloff.json";
    }
}

EntityRef ZqHolyObjects::Appear(WorldModel* model, const HolyObject& o) {
    if (!model) return nullptr;
    const bool keeper = o.Kind == CombatKind::HolyKeeper;
    const uint8_t wire = keeper ? WorldEntity::HolyKeeperWire : WorldEntity::HolyStoneWire;
    model->OnAppear({.Kind = ObjKind::Monster,
                     .Index = o.Index,
                     .Serial = o.Serial,
                     .X = float(o.X),
                     .Y = float(o.Y),
                     .Z = float(o.Z),
                     .RecIndex = o.Rec,
                     .YawByte = uint8_t(keeper ? 128 : 0),
                     .Holy = wire});
    const EntityRef entity = model->TryGetHoly(wire, o.Serial);
    if (!entity) return nullptr;
    entity->WireKind = wire;
    if (keeper) {
        entity->Yaw = 180;
        return entity;
    }
    entity->HolyLook = Look(entity->HolyLook, o.Oper != 0, o.Chip != 0);
    // Races 0, 1 and 2 become RaceSex 0, 2 and 4; a larger value leaves RaceSex as it was.
    if (o.MasterRace <= 2) entity->RaceSex = uint8_t(o.MasterRace * 2);
    if (o.Chip == 0) entity->HpRate = 0;
    return entity;
}

EntityRef ZqHolyObjects::State(WorldModel* model, uint32_t serial, uint8_t oper, uint16_t rate) {
    if (!model) return nullptr;
    const EntityRef stone = model->TryGetHoly(WorldEntity::HolyStoneWire, serial);
    if (!stone) return nullptr;
    // A nonzero rate stands for the chip here. With rate 0, oper 1 keeps the current look and oper
    // 0 gives LookOff.
    stone->HolyLook = Look(stone->HolyLook, oper != 0, rate != 0);
    stone->HpRate = rate;
    model->TouchHoly(WorldEntity::HolyStoneWire, serial);
    return stone;
}

EntityRef ZqHolyObjects::Destroyed(WorldModel* model, uint32_t serial) {
    if (!model) return nullptr;
    const EntityRef stone = model->TryGetHoly(WorldEntity::HolyStoneWire, serial);
    if (!stone) return nullptr;
    stone->HolyLook = LookOff;
    stone->HpRate = 0;
    model->TouchHoly(WorldEntity::HolyStoneWire, serial);
    return stone;
}

bool ZqHolyObjects::ApplyLook(NodeHandle model, uint8_t look) {
    // The count below rises only when the effect was really applied, so a missing model, hook or
    // file leaves it alone.
    if (!model || !Looks || !FxPort::ApplyEff) return false;
    if (!FxPort::ApplyEff(model, EffOf(look))) return false;
    ++LooksApplied;
    return true;
}

}  // namespace zq
