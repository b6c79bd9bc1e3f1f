/*
 * Turns "ground_models.json" into one shared table and picks from it the mesh, size, tint and pose
 * of a dropped item. The table sits behind the lock in Held(); Preload has a worker fill it, and
 * D() fills it on the spot if that has not happened yet. Resolve is the main path: it tries the
 * worn piece through EquipGlb, then a word of the name, the mesh kind, the item table and the
 * default, and Fill adds the look. A procedural model is picked even when a glb was found, so a
 * choice carries both.
 */
#include "View/Assets/Ground/ZqGroundModels.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Base/ThreadPool.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"

namespace zq {
namespace {

struct Loaded {
    std::mutex Lock;
    std::shared_ptr<const ZqGroundModels::Data> Table;
};

/// Never destroyed: a read ahead may still run on a worker while the program exits.
Loaded& Held() {
    static Loaded* const loaded = new Loaded;
    return *loaded;
}

// The whole text must be a hex number that fits 32 bits: "0x1FF" and "1ff" give 511, while "",
// "0x", "12G" and nine significant digits give nothing. ParseInto skips members whose key fails
// here.
std::optional<uint32_t> TryHex(std::string_view text) {
    if (StartsWithIgnoreCase(text, "0x")) text.remove_prefix(2);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> TryInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The runs of letters of a name, in lower case.
std::vector<std::string> Words(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte) || byte >= 0x80) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(ToLower(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(ToLower(word));
    return words;
}

// Takes the form "#RRGGBB": "#FF8000" becomes red 1, green 128 / 255 = 0.502 and blue 0. Other
// forms give nothing, and Fill then uses its grey.
std::optional<Color> HtmlColour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    const std::optional<uint32_t> value = TryHex(text.substr(1));
    if (!value) return std::nullopt;
    return Color{float(*value >> 16 & 0xFF) / 255, float(*value >> 8 & 0xFF) / 255, float(*value & 0xFF) / 255, 1};
}

// What the text leaves out keeps the default from Data, and an entry of the wrong type or with a
// bad key is skipped without stopping the rest.
void ParseInto(ZqGroundModels::Data& d, const Json& root) {
    if (root["default"].IsString()) d.Default = root["default"].ToStr();
    if (root["sealed"].IsString()) d.Sealed = root["sealed"].ToStr();
    if (const Json* glint = root.Obj("glint")) {
        d.GlintMinGrade = int(glint->Num("min_grade", 1));
        d.GlintIntensity = glint->Float("intensity", 0.32f);
    }
    if (const Json* meshes = root.Obj("meshes")) {
        for (const JsonMember& m : meshes->Members()) {
            if (const auto key = TryHex(m.Key); key && m.Value.IsString()) d.Meshes[*key] = m.Value.ToStr();
        }
    }
    if (const Json* kinds = root.Obj("kinds")) {
        for (const JsonMember& m : kinds->Members()) {
            if (m.Value.IsString()) d.Kinds[m.Key] = m.Value.ToStr();
        }
    }
    if (const Json* tables = root.Obj("tables")) {
        for (const JsonMember& m : tables->Members()) {
            if (const auto key = TryInt(m.Key); key && m.Value.IsString()) d.Tables[*key] = m.Value.ToStr();
        }
    }
    if (const Json* names = root.Arr("names")) {
        for (const Json& pair : names->Items()) {
            if (pair.IsArray() && pair.Size() == 2 && pair[0].IsString() && pair[1].IsString()) {
                // Lower case here matches the lower case from Words, since Resolve compares the
                // two exactly. The order of the pairs is kept, because the first match wins.
                d.Names.emplace_back(ToLower(pair[0].ToStr()), pair[1].ToStr());
            }
        }
    }
    if (const Json* sections = root.Arr("name_sections")) {
        for (const Json& section : sections->Items())
            d.NameSections.push_back(int(section.ToNum(0)));
    }
    if (const Json* equip = root.Obj("equip")) {
        for (const JsonMember& m : equip->Members()) {
            if (const auto key = TryInt(m.Key); key && m.Value.IsString()) d.Equip[*key] = m.Value.ToStr();
        }
    }
    if (const Json* models = root.Obj("models")) {
        for (const JsonMember& m : models->Members()) {
            // An entry that is no object still registers the name, with size 3 and the icon's
            // tint, so Resolve accepts it as a known model.
            ZqGroundModels::ModelLook look;
            if (m.Value.IsObject()) {
                look.Size = m.Value.Float("size", 3);
                look.Tint = m.Value.Str("tint", "icon");
            }
            d.Models[m.Key] = look;
        }
    }
    if (const Json* meshes = root.Obj("equip_meshes")) {
        for (const JsonMember& m : meshes->Members()) {
            if (const auto key = TryHex(m.Key); key && m.Value.IsString())
                d.EquipMeshes[int32_t(*key)] = m.Value.ToStr();
        }
        // A family is the numbers that differ just in their low byte: 0x201203 and 0x201207 both
        // go under 0x2012. EquipGlb does a binary search in these lists, so they must be in
        // ascending order.
        for (const auto& [number, glb] : d.EquipMeshes)
            d.Families[number >> 8].push_back(number);
        for (auto& [family, numbers] : d.Families)
            std::ranges::sort(numbers);
    }
}

// The result is never null. A missing file gives the plain defaults, and an exception while
// reading is logged and leaves whatever was filled in before it.
std::shared_ptr<const ZqGroundModels::Data> LoadData(const Path& dir) {
    auto d = std::make_shared<ZqGroundModels::Data>();
    const Path path = dir / "ground_models.json";
    if (!ZqFs::Exists(path)) {
        Console::Warning("[zq] ground_models.json missing: {0}", path.string());
        return d;
    }
    try {
        ParseInto(*d, MiniJson::Parse(ZqFs::ReadAllText(path)));
    } catch (const std::exception& error) {
        Console::Error("[zq] ground_models.json: {0}", error.what());
    }
    return d;
}

/// The folder of the table. It is read from the platform, which belongs to the main thread, so a worker is handed
/// the folder rather than finding it itself.
Path TableDir() {
    return ZqGroundModels::Dir.empty() ? ZqTables::DataDir() : ZqGroundModels::Dir;
}

/// A worker passes the folder; the main thread finds it only when the table is still to be read.
std::shared_ptr<const ZqGroundModels::Data> LoadUnderLock(const std::optional<Path>& dir = std::nullopt) {
    Loaded& loaded = Held();
    const std::scoped_lock guard(loaded.Lock);
    // The lock is held through the file read, so a thread that needs the table meanwhile waits for
    // it instead of reading it again. A failed read also counts as loaded and stays until Reset.
    if (!loaded.Table) loaded.Table = LoadData(dir ? *dir : TableDir());
    return loaded.Table;
}

}  // namespace

void ZqGroundModels::Preload() {
    ++Preloads;
    {
        const std::scoped_lock guard(Held().Lock);
        if (Held().Table) return;
    }
    // The folder is found here, in the capture, and thus on the calling thread. Two early calls
    // may post two jobs; the second then finds the table in place and reads nothing.
    ThreadPool::Shared().Post([dir = TableDir()] { LoadUnderLock(dir); });
}

const ZqGroundModels::Data& ZqGroundModels::D() {
    // The table is never freed once loaded, so a reference stays good; Reset only lets a new one be read.
    static std::vector<std::shared_ptr<const Data>> kept;
    const std::shared_ptr<const Data> table = LoadUnderLock();
    // LoadUnderLock has already let go of this lock, which must not be taken twice by one thread.
    // It guards `kept`, which grows by one table for a reload after Reset.
    const std::scoped_lock guard(Held().Lock);
    if (kept.empty() || kept.back() != table) kept.push_back(table);
    return *table;
}

void ZqGroundModels::Reset() {
    const std::scoped_lock guard(Held().Lock);
    Held().Table.reset();
}

// Unlike LoadData, this lets a parse error reach the caller.
ZqGroundModels::Data ZqGroundModels::Parse(std::string_view text) {
    Data d;
    ParseInto(d, MiniJson::Parse(text));
    return d;
}

float ZqGroundModels::SizeOf(const std::optional<std::string>& model) {
    if (!model) return 3;
    const auto found = D().Models.find(*model);
    return found == D().Models.end() ? 3 : found->second.Size;
}

// The low byte of the id plays no part: 0x1234 and 0x1207 both look up 0x12FF. A key in "meshes"
// must therefore end in FF to be found.
std::optional<std::string> ZqGroundModels::OriginalMesh(uint32_t modelId) {
    const auto found = D().Meshes.find(modelId | 0xFF);
    return found == D().Meshes.end() ? std::nullopt : std::optional(found->second);
}

// Cuts off the first prefix that fits, in either case: "COM_sword" gives "sword". A name without
// one comes back whole, and the letter case is kept since Kinds ignores it.
std::optional<std::string> ZqGroundModels::KindOf(const std::optional<std::string>& mesh) {
    if (!mesh || mesh->empty()) return std::nullopt;
    for (const std::string_view prefix : {"DAVADEZI_", "ZIVOROR_", "BELCOR_", "RIVO_", "COM_"}) {
        if (StartsWithIgnoreCase(*mesh, prefix)) return mesh->substr(prefix.size());
    }
    return mesh;
}

// The answer -1 means no worn part; Resolve skips the equipment rule for a negative part.
int ZqGroundModels::PartOf(int clientTable) {
    if (clientTable == 27) return 9;
    if (clientTable >= 1 && clientTable <= 8) return int(ZqStep3Data::ServerTable(ClientItemTable(clientTable)));
    return -1;
}

bool ZqGroundModels::IsEquipSection(int clientTable) {
    return D().Equip.contains(clientTable);
}

// Bits 16 to 19 must be zero and bits 8 to 15 must not be 7: 0x201203 is bound, 0x211203 and
// 0x200703 are not.
bool ZqGroundModels::IsRaceBound(int32_t model) {
    return (model >> 16 & 0xF) == 0 && (model >> 8 & 0xFF) != 7;
}

// Swaps bits 20 to 23 and keeps the rest, so 0x101203 with 3 becomes 0x301203. `raceSex` must be 0
// to 15, or it spills into the bits above.
int32_t ZqGroundModels::Rebase(int32_t model, int raceSex) {
    if (!IsRaceBound(model)) return model;
    return int32_t((uint32_t(model) & ~0xF00000u) | uint32_t(raceSex) << 20);
}

// Tries the glb named by the part table first, then the model number in EquipMeshes. `how` tells
// which step matched and stays empty when none did.
std::optional<std::string> ZqGroundModels::EquipGlb(int part, int index, std::string& how) {
    how.clear();
    if (const std::string_view glb = ZqTables::PartGlb(part, index); !glb.empty()) {
        how = "equip";
        return std::string(glb);
    }
    const int32_t model = ZqTables::PartModel(part, index);
    if (model <= 0) return std::nullopt;
    const int code = model >> 20 & 0xF;
    std::vector<int> candidates;
    // Bits 20 to 23 decide which variants may stand in, in order of preference. Codes 0 to 4 stand
    // for themselves, 7 and 8 each allow two, and the others try all five.
    if (code <= 4)
        candidates = {code};
    else if (code == 7)
        candidates = {0, 1};
    else if (code == 8)
        candidates = {2, 3};
    else
        candidates = {0, 2, 4, 1, 3};
    const Data& d = D();
    // For a model that is not race bound the key is the same whichever candidate is asked for.
    const auto keyOf = [&](int candidate) {
        return IsRaceBound(model) ? int32_t((uint32_t(model) & ~0xF00000u & 0x7FFFFFFFu) | uint32_t(candidate) << 20)
                                  : model;
    };
    // Exact numbers are tried for all candidates before any neighbour is, so a later candidate's
    // exact mesh beats an earlier one's near miss.
    for (const int candidate : candidates) {
        if (const auto found = d.EquipMeshes.find(keyOf(candidate)); found != d.EquipMeshes.end()) {
            how = "equip-race";
            return found->second;
        }
    }
    for (const int candidate : candidates) {
        const int32_t key = keyOf(candidate);
        const auto family = d.Families.find(key >> 8);
        if (family == d.Families.end() || family->second.empty()) continue;
        const std::vector<int32_t>& numbers = family->second;
        const auto above = std::ranges::upper_bound(numbers, key);
        // Takes the closest number below the key, or the family's lowest when all lie above. With
        // 0x201203 and 0x201207 in the family, 0x201205 and 0x201201 both end at 0x201203.
        const int32_t pick = above == numbers.begin() ? numbers.front() : *std::prev(above);
        how = "equip-family";
        return d.EquipMeshes.at(pick);
    }
    return std::nullopt;
}

// A model missing from Models keeps its name and gets the default look. When the tint comes from
// the icon, or its text is no valid colour, Tint holds a light grey.
void ZqGroundModels::Fill(GroundModelChoice& choice, const std::string& model) {
    choice.Model = model;
    const auto found = D().Models.find(model);
    const ModelLook look = found == D().Models.end() ? ModelLook{} : found->second;
    choice.Size = look.Size;
    choice.TintFromIcon = ToLower(look.Tint) == "icon";
    choice.Tint =
        choice.TintFromIcon ? Color{0.8f, 0.8f, 0.8f, 1} : HtmlColour(look.Tint).value_or(Color{0.8f, 0.8f, 0.8f, 1});
}

GroundModelChoice ZqGroundModels::Resolve(int clientTable, int index, uint32_t modelId,
                                          const std::optional<std::string>& nameEn, int partIndex) {
    const Data& d = D();
    GroundModelChoice choice;
    choice.OriginalMesh = OriginalMesh(modelId);
    if (partIndex >= 0 && d.Equip.contains(clientTable)) {
        std::string how;
        if (const std::optional<std::string> glb = EquipGlb(partIndex, index, how)) {
            choice.Glb = glb;
            choice.Pose = d.Equip.at(clientTable);
            choice.Source = how;
        }
    }
    const std::optional<std::string> kind = KindOf(choice.OriginalMesh);
    std::optional<std::pair<std::string, std::string>> result;  // the model or glb, and the rule
    if (std::ranges::find(d.NameSections, clientTable) != d.NameSections.end() && nameEn && !nameEn->empty()) {
        const std::vector<std::string> words = Words(*nameEn);
        // The order of the table decides, not that of the words: if "ring" is listed before
        // "gold", "Gold Ring" gets the model of "ring".
        for (const auto& [word, model] : d.Names) {
            if (std::ranges::find(words, word) != words.end()) {
                result = {model, "name"};
                break;
            }
        }
    }
    if (!result && kind) {
        if (const auto found = d.Kinds.find(*kind); found != d.Kinds.end()) result = {found->second, "kind"};
    }
    std::string model;
    std::string rule;
    if (result && !StartsWithIgnoreCase(result->first, "glb:")) {
        if (d.Models.contains(result->first)) {
            model = result->first;
            rule = result->second;
        } else {
            // A rule that names an unknown model goes straight to the default; the item table is
            // not asked.
            model = d.Default;
            rule = "default";
        }
    } else {
        // A "glb:" result yields to a worn piece's glb found above. The first four characters are
        // the mark, so "glb:a/b.glb" loads "a/b.glb". The model beside it then comes from the item
        // table or the default.
        if (result && !choice.Glb) {
            choice.Glb = result->first.substr(4);
            choice.Pose = "upright";
            choice.Source = "glb";
        }
        const auto table = d.Tables.find(clientTable);
        if (table != d.Tables.end() && d.Models.contains(table->second)) {
            model = table->second;
            rule = "table";
        } else {
            model = d.Default;
            rule = "default";
        }
    }
    // The source of a glb wins over the rule that chose the procedural model.
    if (choice.Source.empty()) choice.Source = rule;
    Fill(choice, model);
    return choice;
}

// The tint must be set after Fill, which writes both tint fields from the table.
GroundModelChoice ZqGroundModels::Sealed() {
    GroundModelChoice choice;
    Fill(choice, D().Sealed);
    choice.TintFromIcon = false;
    choice.Tint = {0.78f, 0.62f, 0.34f, 1};
    choice.Source = "sealed";
    return choice;
}

// Hashes the three numbers into an angle from 0 up to, but not including, 360 degrees, so the same
// drop faces the same way each time. The products wrap around, which unsigned arithmetic allows.
float ZqGroundModels::Yaw(uint32_t box, uint32_t table, uint32_t index) {
    uint32_t h = (box * 0x9E3779B1u) ^ (table * 0x85EBCA77u) ^ (index * 0xC2B2AE3Du);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    // Leaves 24 bits, which a float holds exactly; dividing by 2^24 then stays below 1.
    h = (h & 0xFFFFFFu) ^ (h >> 15);
    return float(h) / 16777216.0f * 360.0f;
}

}  // namespace zq
