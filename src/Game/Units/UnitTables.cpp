/*
 * Loads the two unit data files into structs of parallel lists and hands them out by reference.
 * The ReadJson overloads copy each key into the field of the same name, and those for whole files
 * reach the nested parts, bullets, frames, events and boosters through json.Read. Each accessor
 * keeps its own static LazyTable, so later calls share what the first one loaded. UnitPartsOf then
 * picks one category's lists out of a loaded file.
 */
#include "Game/Units/UnitTables.h"

#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"

namespace zq {

// The lists may differ in length, so lookups treat each one on its own, with a fallback for an
// index past its end.
static void ReadJson(const Json& json, UnitPartTable& part) {
    json.Read("name", part.name);
    json.Read("glb", part.glb);
    json.Read("skeleton", part.skeleton);
    json.Read("no", part.no);
    json.Read("clip", part.clip);
    json.Read("delay", part.delay);
    json.Read("eff", part.eff);
    json.Read("bst", part.bst);
    json.Read("range", part.range);
    json.Read("fr", part.fr);
    json.Read("lv", part.lv);
    json.Read("ms", part.ms);
    json.Read("def", part.def);
    json.Read("atk0", part.atk0);
    json.Read("atk1", part.atk1);
    json.Read("wpt", part.wpt);
    json.Read("mag", part.mag);
    json.Read("spare", part.spare);
}

static void ReadJson(const Json& json, UnitBulletTable& bullets) {
    json.Read("fr", bullets.fr);
    json.Read("lv", bullets.lv);
    json.Read("ms", bullets.ms);
    json.Read("wpt", bullets.wpt);
    json.Read("dur", bullets.dur);
    json.Read("price", bullets.price);
}

// Both files read their frames through this overload, so a key added here is looked for in both.
static void ReadJson(const Json& json, UnitFrameEntry& frame) {
    json.Read("i", frame.i);
    json.Read("name", frame.name);
    json.Read("seed", frame.seed);
    json.Read("hp", frame.hp);
    json.Read("df", frame.df);
}

static void ReadJson(const Json& json, UnitClipEvents& events) {
    json.Read("c", events.c);
    json.Read("f", events.f);
}

// `bullets` holds the names and `bul` the numbers; one bullet index reads both, so they must keep
// the same order.
static void ReadJson(const Json& json, UnitsFile& file) {
    json.Read("parts", file.parts);
    json.Read("bullets", file.bullets);
    json.Read("bul", file.bul);
    json.Read("frames", file.frames);
    json.Read("events", file.events);
}

static void ReadJson(const Json& json, UnitSpeedFile::Booster& booster) {
    json.Read("i", booster.i);
    json.Read("bstcha", booster.bstcha);
}

static void ReadJson(const Json& json, UnitSpeedFile& file) {
    json.Read("frames", file.frames);
    json.Read("back", file.back);
}

const UnitsFile& Units() {
    static LazyTable<UnitsFile> file([] { return MapDataFile<UnitsFile>("units.json", {.Label = "units.json"}); });
    return *file;
}

// This is a second copy of the data, so its references are never those of Units().
const UnitsFile& UnitTuningRecords() {
    static LazyTable<UnitsFile> file(
        [] { return MapDataFile<UnitsFile>("units.json", {.Label = "units.json (tuning)"}); });
    return *file;
}

const UnitSpeedFile& UnitSpeeds() {
    static LazyTable<UnitSpeedFile> file(
        [] { return MapDataFile<UnitSpeedFile>("unit_speed.json", {.Label = "unit_speed.json"}); });
    return *file;
}

// The result is a reference even for an unknown category, so callers need no null check. It points
// into `file` or to the static empty table, and `file` must outlive its use.
const UnitPartTable& UnitPartsOf(const UnitsFile& file, int category) {
    static const UnitPartTable none;
    const UnitPartTable* table = ElementAt(file.parts, category);
    return table ? *table : none;
}

const UnitPartTable& UnitPartsOf(int category) {
    return UnitPartsOf(Units(), category);
}

}  // namespace zq
