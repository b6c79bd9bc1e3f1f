/*
 * Serves the character classes with their promotions and class skills, and the structures and
 * mining areas of the maps. Two lazy tables hold the contents of the two data files, and the
 * lookups return pointers and spans into them. Classes name their successors and skills only by
 * number, so those links are resolved at each call, the skills through the lists of ZqStep3Data.
 */
#include "Game/Tables/ZqField.h"

#include <cmath>
#include <unordered_map>

#include <glm/trigonometric.hpp>

#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"

namespace zq {

std::string ClassDef::Name() const {
    return ZqLang::Data(name);
}

std::string ClassDef::Desc() const {
    return ZqLang::Data(desc);
}

std::string StructureDef::Name() const {
    return ZqLang::Data(name);
}

static std::vector<uint32_t> ReadKeys(const Json& list) {
    std::vector<uint32_t> keys;
    for (const Json& key : list.Items()) {
        keys.push_back(ToUInt32(key));
    }
    return keys;
}

static void ReadJson(const Json& json, ClassDef::Reward& reward) {
    json.Read("kind", reward.kind);
    reward.key = ToUInt32(json["key"]);
    json.Read("qty", reward.qty);
}

// The numbers in children and skills are later compared with dt and with SfDef::Key. All of them
// go through ToUInt32, since a different conversion on one side would break the match.
static void ReadJson(const Json& json, ClassDef& definition) {
    json.Read("code", definition.code);
    json.Read("name", definition.name);
    json.Read("desc", definition.desc);
    json.Read("type", definition.type);
    json.Read("grade", definition.grade);
    json.Read("index", definition.index);
    json.Read("icon", definition.icon);
    json.Read("select_reward", definition.select_reward);
    json.Read("rewards", definition.rewards);
    definition.dt = ToUInt32(json["dt"]);
    definition.children = ReadKeys(json["children"]);
    definition.skills = ReadKeys(json["skills"]);
}

static void ReadJson(const Json& json, StructureDef& structure) {
    json.Read("i", structure.i);
    json.Read("model", structure.model);
    json.Read("hp", structure.hp);
    json.Read("level", structure.level);
    json.Read("install_ms", structure.install_ms);
    json.Read("mats", structure.mats);
    json.Read("range", structure.range);
    json.Read("name", structure.name);
    json.Read("glb", structure.glb);
}

namespace ZqField {
namespace {

constexpr size_t MaxPromotionChoices = 10;

struct FieldData {
    FieldFile Structures;
    std::unordered_map<int, std::vector<MiningArea>> Areas;
};

std::vector<MiningArea> ReadAreas(const Json& list) {
    std::vector<MiningArea> areas;
    for (const Json& area : list.Items()) {
        // An area needs exactly four numbers, in the order MinX, MinZ, MaxX, MaxZ. A skipped entry
        // takes no number: if the second of three is malformed, the third becomes area 1.
        if (area.Items().size() != 4) continue;
        areas.push_back({area[0].ToFloat(), area[1].ToFloat(), area[2].ToFloat(), area[3].ToFloat()});
    }
    return areas;
}

void ReadJson(const Json& json, FieldData& data) {
    json.Read("towers", data.Structures.towers);
    json.Read("traps", data.Structures.traps);
    json.Read("miners", data.Structures.miners);
    for (const auto& [key, areas] : json["mine_areas"].Members()) {
        // The member names are map numbers written as text; a name that does not parse is passed
        // over.
        if (const auto map = ParseInt(key)) data.Areas[*map] = ReadAreas(areas);
    }
}

FieldData ReadField() {
    return MapDataFile<FieldData>("field.json", {.Folder = DirOverride, .Label = "field.json"});
}

std::vector<ClassDef> ReadClasses() {
    std::vector<ClassDef> classes;
    const auto read = [&](const Json& root) { root.Read("classes", classes); };
    ReadDataFile("classes.json", read, {.Folder = DirOverride, .Label = "classes.json"});
    return classes;
}

LazyTable ClassList(ReadClasses);
LazyTable Works(ReadField);

// A map without an entry gives an empty span, so callers can count and search without a null
// check.
std::span<const MiningArea> AreasOf(int map) {
    const std::vector<MiningArea>* areas = ValueOf(Works->Areas, map);
    return areas ? std::span(*areas) : std::span<const MiningArea>();
}

// Goes from the class to its skills and from each skill to its effect; the first match in the
// order of the class's list wins. An unknown class has no skills here and so gives null.
const SfDef* PlacementSkillOf(int32_t classIndex, int32_t tempEffect) {
    for (const SfDef* skill : ClassSkills(ClassByIndex(classIndex))) {
        if (TempEffectOf(skill->Key) == tempEffect) return skill;
    }
    return nullptr;
}

}  // namespace

std::span<const ClassDef> Classes() {
    return *ClassList;
}

int ClassCount() {
    return static_cast<int>(ClassList->size());
}

const ClassDef* ClassByIndex(int32_t index) {
    return FirstWith(*ClassList, &ClassDef::index, index);
}

const ClassDef* ClassByDt(uint32_t dt) {
    return FirstWith(*ClassList, &ClassDef::dt, dt);
}

// The sv suffix keeps the zero character in the set of trimmed characters; as a plain C string the
// set would end before it.
const ClassDef* ClassByCode(std::string_view code) {
    using namespace std::string_view_literals;
    return FirstWith(*ClassList, &ClassDef::code, Trim(code, " \0"sv));
}

// Children that match no class are dropped and do not count towards the limit. The order of the
// children is kept.
std::vector<const ClassDef*> NextClasses(const ClassDef* current) {
    std::vector<const ClassDef*> next;
    if (!current) return next;
    for (const uint32_t child : current->children) {
        const ClassDef* definition = ClassByDt(child);
        if (definition && next.size() < MaxPromotionChoices) next.push_back(definition);
    }
    return next;
}

// Keys without a matching class skill are left out, so the result can be shorter than the class's
// own list and positions in the two need not agree.
std::vector<const SfDef*> ClassSkills(const ClassDef* definition) {
    std::vector<const SfDef*> skills;
    if (!definition) return skills;
    for (const uint32_t key : definition->skills) {
        const SfDef* skill = FirstWith(ZqStep3Data::SfList(SfDef::ClassSkillType), &SfDef::Key, key);
        if (skill) skills.push_back(skill);
    }
    return skills;
}

// Unused entries may stand anywhere: a history of 3, 0xFFFF, 7 counts as 2.
int Promotions(std::span<const uint16_t> history) {
    return static_cast<int>(std::ssize(history) - std::ranges::count(history, NoClass));
}

// Should several skills share the key, the last one that has an effect decides, because value_or
// keeps the effect found so far. Effects of 4, none and 9 give 9; 4 and none give 4.
int32_t TempEffectOf(uint32_t classSkillKey) {
    int32_t effect = -1;
    for (const SfDef& skill : ZqStep3Data::SfList(SfDef::ClassSkillType)) {
        if (skill.Key == classSkillKey) effect = skill.TempEffect.value_or(effect);
    }
    return effect;
}

// The current class goes first, then the history in its order. Once a skill is found, the
// remaining entries are no longer searched. The result is the skill's Index, not its Key.
int32_t PlacementSkill(int32_t currentClass, std::span<const uint16_t> history, int32_t tempEffect) {
    const SfDef* skill = PlacementSkillOf(currentClass, tempEffect);
    for (const uint16_t earlier : history) {
        if (!skill && earlier != NoClass) skill = PlacementSkillOf(earlier, tempEffect);
    }
    return skill ? skill->Index : -1;
}

const FieldFile& Field() {
    return Works->Structures;
}

// The argument is the position in the file's list, not the structure's own field i.
const StructureDef* Tower(int i) {
    return ElementAt(Field().towers, i);
}

const StructureDef* Trap(int i) {
    return ElementAt(Field().traps, i);
}

const StructureDef* Miner(int i) {
    return ElementAt(Field().miners, i);
}

const StructureDef* Of(ObjKind kind, int rec) {
    switch (kind) {
        case ObjKind::Tower: return Tower(rec);
        case ObjKind::Trap: return Trap(rec);
        case ObjKind::Miner: return Miner(rec);
        default: return nullptr;
    }
}

int MineAreaCount(int map) {
    return static_cast<int>(AreasOf(map).size());
}

const MiningArea* MineArea(int map, int i) {
    return ElementAt(AreasOf(map), i);
}

// All four edges belong to an area, and the first match wins, so a point on the border shared by
// areas 0 and 1 gets 0. Stopping before 255 keeps that number free for NoMineArea and the 8-bit
// counter from wrapping round.
uint8_t MineIndexAt(int map, float x, float z) {
    const std::span<const MiningArea> areas = AreasOf(map);
    for (uint8_t index = 0; index < areas.size() && index < NoMineArea; ++index) {
        const MiningArea& area = areas[index];
        if (x >= area.MinX && x <= area.MaxX && z >= area.MinZ && z <= area.MaxZ) return index;
    }
    return NoMineArea;
}

// With mineIndex 255, a map with two areas gives true and a map with none gives false.
bool MineAllowedAt(int map, uint8_t mineIndex) {
    return mineIndex != NoMineArea || MineAreaCount(map) > 0;
}

// The yaw is in degrees and the height stays as it is. A distance of 5 lowers z by 5 at yaw 0, and
// x by 5 at yaw 90.
glm::vec3 InFront(glm::vec3 position, float yaw, float distance) {
    const float angle = glm::radians(yaw);
    return position - distance * glm::vec3(std::sin(angle), 0, std::cos(angle));
}

}  // namespace ZqField
}  // namespace zq
