/*
 * Turns the JSON text of a bench file into a BenchSpec, each spot being filled field by field
 * under its key.
 */
#include "App/Core/BenchHold.h"

#include "Base/Json.h"
#include "Game/Services/ZqFs.h"

namespace zq {

// These keys are the file format: a field can be renamed freely, but a changed key no longer
// matches existing bench files.
void ReadJson(const Json& json, BenchSpot& spot) {
    json.Read("name", spot.name);
    json.Read("map", spot.map);
    json.Read("pos", spot.pos);
    json.Read("yaw", spot.yaw);
    json.Read("pitch", spot.pitch);
    json.Read("dist", spot.dist);
    json.Read("height", spot.height);
    json.Read("race", spot.race);
    json.Read("box", spot.box);
    json.Read("races", spot.races);
    json.Read("outfits", spot.outfits);
    json.Read("views", spot.views);
    json.Read("anims", spot.anims);
    json.Read("times", spot.times);
    json.Read("seconds", spot.seconds);
    json.Read("strip", spot.strip);
    json.Read("models", spot.models);
    json.Read("pass", spot.pass);
}

void ReadJson(const Json& json, BenchSpec& spec) {
    json.Read("shots", spec.shots);
}

BenchSpec BenchSpec::Read(std::string_view text) {
    BenchSpec spec;
    // The parsed JSON lives only for this statement; the spec outlasts it because its fields own
    // their strings and lists.
    ReadJson(MiniJson::Parse(text), spec);
    return spec;
}

BenchSpec BenchSpec::ReadFile(const Path& path) {
    return Read(ZqFs::ReadAllText(path));
}

}  // namespace zq
