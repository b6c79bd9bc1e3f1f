// The part of ZqTables that finds the model files of worn items in "items.json".

#include <unordered_map>

#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"
#include "Game/Tables/ZqTables.h"

namespace zq::ZqTables {
namespace {

constexpr uint32_t RaceShift = 20;
constexpr uint32_t WithoutRace = 0xFF00FFFF;
/// Model numbers of this group, or with one of these bits, are the same for every race.
constexpr uint32_t CommonGroup = 7;
// These lie within the bits that WithoutRace clears, so RaceModel has to test them first.
constexpr uint32_t CommonBits = 0x000F0000;

struct ItemFile {
    std::vector<ItemPartTable> Parts;
    /// The file of each model number that has one of its own; the first one named wins.
    std::unordered_map<int32_t, std::string> ExactModels;

    // An empty file name is not stored, so a model found in the map always has a file.
    void AddExact(int32_t model, std::string_view glb) {
        if (!glb.empty()) ExactModels.try_emplace(model, glb);
    }
};

void ReadJson(const Json& json, ItemFile& file) {
    json.Read("parts", file.Parts);

    const Json& meshes = json["meshes"];
    // The meshes go in before the parts. As the first name wins, a part's file counts only for a
    // model that "meshes" did not name.
    const std::span<const Json> ids = meshes["id"].Items();
    for (size_t index = 0; index < ids.size(); ++index) {
        file.AddExact(ids[index].ToInt(), meshes["glb"][index].ToStr());
    }
    for (const ItemPartTable& part : file.Parts) {
        for (int index = 0; index < std::ssize(part.model); ++index) {
            // The lists of a part may differ in length: a missing flag reads as 0 and a missing
            // file as empty, and neither adds a model.
            if (ValueAt(part.exact, index) != 0) file.AddExact(part.model[index], TextAt(part.glb, index));
        }
    }
}

ItemFile ReadItemFile() {
    return MapDataFile<ItemFile>("items.json", {.Level = Severity::Error});
}

// Read at the first lookup. The views returned below point into this table, so ForgetTables
// followed by another lookup invalidates them.
LazyTable Models(ReadItemFile);

const ItemPartTable& PartAt(int part) {
    // Stands for any part out of range, so callers get empty lists and need no null check.
    static const ItemPartTable none;
    const ItemPartTable* table = ElementAt(Models->Parts, part);
    return table ? *table : none;
}

/// Model numbers of different parts can collide, so the file must name the part that was asked for.
std::string_view RaceFileNaming(std::string_view mark, int part, int index, uint8_t raceSex) {
    const int32_t model = PartModel(part, index);
    const std::string_view glb = model < 0 ? std::string_view() : MeshForRace(model, raceSex);
    // An empty mark accepts whatever file was found.
    return mark.empty() || ContainsIgnoreCase(glb, mark) ? glb : std::string_view();
}

}  // namespace

std::string_view PartGlb(int part, int index, bool* exact) {
    const ItemPartTable& table = PartAt(part);
    const std::string_view glb = TextAt(table.glb, index);
    // Written on every call that passes a pointer, and false when there is no file.
    if (exact) *exact = !glb.empty() && ValueAt(table.exact, index) != 0;
    return glb;
}

int32_t PartModel(int part, int index) {
    // The -1 for an unknown part or index is what RaceFileNaming tests for.
    return ValueAt(PartAt(part).model, index, -1);
}

int PartCount(int part) {
    return static_cast<int>(PartAt(part).model.size());
}

int32_t RaceModel(int32_t model, uint8_t raceSex) {
    const auto bits = static_cast<uint32_t>(model);
    // Bits 8 to 15 are the group: 0x00300705 is in group 7 and comes back unchanged for every
    // race.
    if ((bits >> 8 & 0xFF) == CommonGroup || (bits & CommonBits) != 0) return model;
    // For raceSex 2, 0x00300105 is first cleared to 0x00000105 and then becomes 0x00200105.
    return static_cast<int32_t>((bits & WithoutRace) | uint32_t{raceSex} << RaceShift);
}

std::string_view MeshForRace(int32_t model, uint8_t raceSex) {
    const std::string* glb = ValueOf(Models->ExactModels, RaceModel(model, raceSex));
    return glb ? std::string_view(*glb) : std::string_view();
}

int PartMeshCount() {
    return static_cast<int>(Models->ExactModels.size());
}

std::string_view PartGlbForRace(int part, int index, uint8_t raceSex) {
    const std::string_view* slot = ElementAt(BodySlotNames, part);
    // The formatted mark is a temporary that lasts until the call returns. That is enough, as the
    // result views the table's file name and not the mark.
    return RaceFileNaming(slot ? Format("_{0}_", *slot) : "", part, index, raceSex);
}

std::string_view CloakGlbForRace(int index, uint8_t raceSex) {
    return RaceFileNaming("_ARMOR_CLOAK_", PartCloak, index, raceSex);
}

std::string WeaponKind(std::string_view glb) {
    constexpr std::string_view Mark = "_WEAPON_";
    // Backslashes are turned first, since not every platform's Path takes them as separators.
    const std::string name = ToUpper(Path(ReplaceAll(glb, "\\", "/")).stem().string());
    const size_t mark = name.find(Mark);
    if (mark == std::string::npos) return "NONE";

    const std::string rest = name.substr(mark + Mark.size());
    const size_t number = rest.rfind('_');
    // "AB_WEAPON_SWORD_01" leaves "SWORD_01", cut at the last underscore to "SWORD". Without an
    // underscore rfind gives npos and the whole rest is kept; with the only one in front, as in
    // "_01", cutting would leave nothing.
    return number == 0 ? rest : rest.substr(0, number);
}

}  // namespace zq::ZqTables
