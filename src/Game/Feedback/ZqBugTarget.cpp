/*
 * Copies what a report needs from the selected entity into a ZqBugTarget, so that the text can be
 * written later without the entity. Each kind gets a label, and players, NPCs and monsters also
 * get details of their own. Only monsters are looked up in a table, so only they carry a code.
 */
#include <filesystem>

#include "Base/Format.h"
#include "Game/Feedback/ZqBugAuto.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldEntity.h"

namespace zq {

std::optional<ZqBugTarget> ZqBugTarget::From(const WorldEntity* entity, std::string_view mapCode, glm::vec3 selfPos) {
    if (!entity) return std::nullopt;
    ZqBugTarget target{.Name = entity->Name,
                       .Map = std::string(mapCode),
                       .Serial = entity->Serial,
                       .Pos = entity->Pos,
                       .Distance = ZqCoords::DistXZ(selfPos, entity->Pos)};
    const int record = entity->RecIndex;
    switch (entity->Kind) {
        case ObjKind::Player:
            target.Kind = "player";
            target.Detail = Format("race {0}{1}", int(entity->RaceSex), entity->RidingUnit ? ", MAU" : "");
            break;
        case ObjKind::Npc:
            target.Kind = "npc";
            target.Detail = Format("rec {0}, store {1}", record, int(entity->StoreIndex));
            break;
        case ObjKind::Monster: {
            target.Kind = "monster";
            const MonsterEntry* entry = ZqTables::Monster(record);
            // The model is the file name without folder and extension: "mob/wolf.glb" gives
            // "wolf". Without a table entry or a path it is "-".
            std::string model = entry ? std::filesystem::path(entry->glb).stem().string() : std::string();
            if (model.empty()) model = "-";
            if (entry) {
                target.Code = entry->code;
                // The table's name only fills in for an entity that has none.
                if (target.Name.empty()) target.Name = entry->name;
            }
            target.Detail = Format("rec {0}, model {1}, lv {2}", record, model, entry ? entry->level : 0);
            break;
        }
        case ObjKind::Animus: target.Kind = "animus"; break;
        case ObjKind::Unit: target.Kind = "unit"; break;
        case ObjKind::Tower: target.Kind = "tower"; break;
        case ObjKind::Trap: target.Kind = "trap"; break;
        case ObjKind::Miner: target.Kind = "miner"; break;
        // A kind without a label is reported by its number.
        default: target.Kind = std::to_string(int(entity->Kind)); break;
    }
    // This must come before the dead mark: with ", dead" already in it, Detail would no longer be
    // empty, and the record number would be lost.
    if (target.Detail.empty()) target.Detail = Format("rec {0}", record);
    if (entity->Dead) target.Detail += ", dead";
    return target;
}

}  // namespace zq
