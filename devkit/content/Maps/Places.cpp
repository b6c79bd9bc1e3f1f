/*
 * Turns the places in a map's source, such as portals, NPCs, fields and decorations, into table
 * rows and the binary portal file. Spots are read from the plan and set on the terrain, so the
 * rows carry full positions. The portals appear in three forms, as table rows, as scene boxes and
 * as binary records, which agree because they walk the same source list and share the box size and
 * the admission rule.
 */
#include "content/Maps/Places.h"

#include <fmt/format.h>

#include "content/Characters/People/Body.h"
#include "content/Characters/People/Townsfolk.h"
#include "content/Toolkit/JsonValues.h"

namespace zq::content {
namespace {

// The box reaches 12 from its centre along x and z, about 17 at its corners, so an arrival 36
// ahead lies outside it whatever the facing. In height it reaches 15 below the portal's spot and
// 15 above.
constexpr vec3 PortalHalfSize{12, 15, 12};

/// Travellers arrive this far in front of a portal, well outside its box.
constexpr float ArrivalDistance = 36;

/// The map code of a portal that leads nowhere by itself: a dungeon door, whose way the server chooses.
constexpr std::string_view NoMap = "0";

int MapIndexOf(std::string_view code, std::span<const MapPlan> maps) {
    for (const MapPlan& map : maps) {
        if (map.Code == code) return map.Source.Int("index");
    }
    throw DataError(fmt::format("no map {}", code));
}

// The link is the far map's index and the portal's position in that map's "portals", counted from
// 0: the third portal gives number 2. PortalTable numbers its rows the same way, so both must keep
// the source's order.
Json LinkOf(const Json& portal, std::span<const MapPlan> maps) {
    const std::string code = Required(portal, "to_map").ToStr();
    const std::string farEnd = Required(portal, "to_portal").ToStr();
    for (const MapPlan& map : maps) {
        const Json& portals = map.Source["portals"];
        // Maps with another code are passed over here. A known map that lacks the portal ends at
        // the same error as an unknown map.
        for (std::size_t number = 0; map.Code == code && number < portals.Size(); ++number) {
            if (portals[number].Str("code") == farEnd) {
                return Json::Array({map.Source["index"], number});
            }
        }
    }
    throw DataError(fmt::format("no portal {} on map {}", farEnd, code));
}

/// One flag for each race-sex.
Json Admitted(const Json& portal) {
    Json flags = Json::Array();
    for (const Body& body : Bodies) {
        // Whole division puts two race-sexes into one race: 4 and 5 both give 2, so a portal for
        // race 2 admits both. Without a "race", all are admitted.
        const bool admitted = !portal.Has("race") || portal.Int("race") == body.RaceSex / 2;
        flags.Add(admitted ? 1 : 0);
    }
    return flags;
}

/// The entry of the source file, with the height of the ground put into "at".
Json Grounded(Json place, const Terrain& terrain) {
    place.Set("at", ToJson(terrain.Locate(ReadSpot(place))));
    return place;
}

Json HeightField(const MapPlan& plan, const Terrain& terrain) {
    Json heights = Json::Array();
    for (const float height : terrain.Heights().Values()) {
        // Rounded to tenths: 12.34 is written as 12.3.
        heights.Add(std::round(height * 10) / 10);
    }
    return Json::Object({{"min", ToJson(plan.Bounds.Min)},
                         {"step", Terrain::Step},
                         {"columns", terrain.Heights().Points().x},
                         {"rows", terrain.Heights().Points().y},
                         {"heights", heights}});
}

}  // namespace

Json PortalTable(const MapPlan& plan, const Terrain& terrain, std::span<const MapPlan> maps) {
    Json portals = Json::Array();
    for (const Json& portal : plan.Source["portals"].Items()) {
        const Spot spot = ReadSpot(portal);
        const vec3 centre = terrain.Locate(spot);
        // A portal must not be skipped, or "i" would no longer match the numbers in links. The
        // arrival is located as a spot without a height, so it lies on the ground even where the
        // portal does not; a portal at (100, 200) with facing 0 gives (100, 236).
        Json row = Json::Object({{"i", portals.Size()},
                                 {"code", Required(portal, "code")},
                                 {"name", Required(portal, "name")},
                                 {"min", ToJson(centre - PortalHalfSize)},
                                 {"max", ToJson(centre + PortalHalfSize)},
                                 {"race", Admitted(portal)},
                                 {"arrival", ToJson(terrain.Locate({spot.Ahead(ArrivalDistance)}))}});
        // A door that leads nowhere by itself has no link; the server sends its players to the door's dungeon.
        if (Required(portal, "to_map").ToStr() != NoMap) row.Set("link", LinkOf(portal, maps));
        // Independent of the link: a portal may have either, both or neither.
        if (portal.Has("dungeon")) row.Set("dungeon", MapIndexOf(portal.Str("dungeon"), maps));
        portals.Add(row);
    }
    return Json::Object({{"index", plan.Source["index"]}, {"portals", portals}});
}

Json PortalDummies(const MapPlan& plan, const Terrain& terrain) {
    Json dummies = Json::Array();
    for (const Json& portal : plan.Source["portals"].Items()) {
        // The same centre as in PortalTable. The box is symmetrical about it, so turning z round
        // touches the centre alone.
        const vec3 centre = terrain.Locate(ReadSpot(portal));
        dummies.Add(Json::Object({{"name", Required(portal, "code")},
                                  {"center", ToJson(vec3(centre.x, centre.y, -centre.z))},
                                  {"local_min", ToJson(-PortalHalfSize)},
                                  {"local_max", ToJson(PortalHalfSize)}}));
    }
    return dummies;
}

Bytes EncodePortals(const MapPlan& plan) {
    constexpr std::size_t TextSize = 64;
    // A number of 4 bytes, three texts of 64, 108 filler bytes, another number and a last text of
    // 64 make 372. With the header of 12 bytes, three portals take 1128.
    constexpr std::size_t RecordSize = 372;
    constexpr std::size_t Unused = 108;
    const std::span<const Json> portals = plan.Source["portals"].Items();
    ByteWriter out;
    out.I32(static_cast<int32_t>(portals.size())).I32(0).I32(static_cast<int32_t>(RecordSize));
    for (const Json& portal : portals) {
        std::string races;
        // Held in a variable because the loop walks over its items; those of a temporary could be
        // gone before the first step.
        const Json admitted = Admitted(portal);
        for (const Json& flag : admitted.Items())
            races += flag.ToInt() != 0 ? '1' : '0';
        const std::size_t start = out.Size();
        out.I32(0).FixedText(Required(portal, "code").ToStr(), TextSize);
        // Both are asked for even of a door whose map is "0", though PortalTable does not look up
        // its far end.
        out.FixedText(Required(portal, "to_map").ToStr(), TextSize)
            .FixedText(Required(portal, "to_portal").ToStr(), TextSize);
        out.Fill(Unused).I32(0).FixedText(races, TextSize);
        if (out.Size() - start != RecordSize) throw std::logic_error("a portal record has the wrong size");
    }
    return out.Take();
}

Json ServerPlaces(const MapPlan& plan, const Terrain& terrain, std::span<const MapPlan> maps) {
    Json npcs = Json::Array();
    for (const Json& npc : plan.Source["npcs"].Items()) {
        npcs.Add(Grounded(npc, terrain).Set("glb", TownsfolkPath(npc.Int("race"), Required(npc, "role").ToStr())));
    }
    Json fields = Json::Array();
    for (const Json& field : plan.Source["fields"].Items()) {
        fields.Add(Grounded(field, terrain));
    }
    // The portal rows are made by the same function as those of portals.json, so server and client
    // get the same boxes, links and arrivals.
    return Json::Object({{"index", plan.Source["index"]},
                         {"code", plan.Code},
                         {"home_of_race", plan.Source["home_of_race"]},
                         {"spawn", Grounded(Required(plan.Source, "spawn"), terrain)},
                         {"portals", PortalTable(plan, terrain, maps)["portals"]},
                         {"npcs", npcs},
                         {"fields", fields},
                         {"ground", HeightField(plan, terrain)}});
}

Json DecorPlaces(const MapPlan& plan, const Terrain& terrain) {
    Json places = Json::Array();
    for (const Json& place : plan.Source["decor"].Items()) {
        // The lists of all maps are merged into one, so each place carries its map's code, also in
        // its name: A1 0, then A1 1.
        places.Add(Json::Object({{"map", plan.Code},
                                 {"name", fmt::format("{} {}", plan.Code, places.Size())},
                                 {"pos", ToJson(terrain.Locate(ReadSpot(place)))},
                                 {"scale", place.Float("scale")}}));
    }
    return places;
}

}  // namespace zq::content
