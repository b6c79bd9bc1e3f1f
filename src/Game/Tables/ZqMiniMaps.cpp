/*
 * Finds the big-map picture of a map by its number and converts server positions into pixels of
 * that picture.
 */
#include "Game/Tables/ZqMiniMaps.h"

#include <unordered_map>

#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"

namespace zq::ZqMiniMaps {
namespace {

std::unordered_map<int32_t, MiniMapDef> ReadPictures() {
    std::unordered_map<int32_t, MiniMapDef> pictures;
    ReadDataFile("minimap.json", [&](const Json& root) {
        for (const Json& entry : root["maps"].Items()) {
            const int32_t map = entry.Int("i", -1);
            // An entry without a number is skipped; a repeated number replaces the earlier entry.
            if (map < 0) continue;
            pictures[map] = {
                map, entry.Str("sprite"), entry.Int("w"), entry.Int("h"), entry.Int("ox"), entry.Int("oy")};
        }
    });
    return pictures;
}

LazyTable Pictures(ReadPictures);

}  // namespace

const MiniMapDef* Get(int32_t map) {
    return ValueOf(*Pictures, map);
}

void Reset() {
    Pictures.Forget();
}

// Z is measured down from its maximum because picture rows grow downwards. On ground from 0 to 100
// both ways and a 200 by 200 picture, x 25 and z 75 give (50, 50) plus the offset.
std::optional<glm::vec2> ToPicture(const MiniMapDef* def, glm::vec3 pos, glm::vec3 bspMin, glm::vec3 bspMax) {
    const glm::vec2 ground(bspMax.x - bspMin.x, bspMax.z - bspMin.z);
    if (!def || def->W < 1 || def->H < 1 || ground.x <= 0 || ground.y <= 0) return std::nullopt;

    const glm::vec2 fromCorner(pos.x - bspMin.x, bspMax.z - pos.z);
    return fromCorner * glm::vec2(def->W, def->H) / ground + glm::vec2(def->Ox, def->Oy);
}

}  // namespace zq::ZqMiniMaps
