/*
 * Generates all maps from their plans and joins what each contributes into the shared tables. The
 * plans are all read before the first map is made, because a portal's link is looked up in the
 * plan of the map it leads to. GenerateMaps then runs WriteMap on the shared thread pool, where
 * each call writes its map's files and returns its rows. WriteTables follows once the rows are
 * complete, and the models that maps share come last.
 */
#include "content/Maps/Maps.h"

#include <algorithm>
#include <limits>
#include <semaphore>

#include <fmt/format.h>

#include "Base/Text.h"
#include "content/Maps/MapMaterials.h"
#include "content/Maps/MapScene.h"
#include "content/Maps/Places.h"
#include "content/Maps/ShipScene.h"
#include "content/Maps/Walls.h"
#include "content/Toolkit/Glb.h"

namespace zq::content {
namespace {

constexpr const char* FirModelPath = "Map/_shared/fir.glb";
constexpr std::ptrdiff_t MapsAtOnce = 2;

/// One map's rows of the tables that cover all maps; null where it has none.
struct MapRows {
    Json Entry;
    Json Portals;
    Json Server;
    Json Ship;
    Json Decor;
    Json BigMap;
    Json Environment;
    Json EntityMaterials;
    Json Categories;
};

MapRows WriteMap(Workshop& shop, const MapPlan& plan, std::span<const MapPlan> maps) {
    const Terrain terrain(plan);
    const Furnishing furnishing = Furnish(plan, terrain);
    const SceneFacts scene = WriteScene(shop, plan, terrain, furnishing);
    // Keyed by the map's code in small letters, so that Merged can put the entries of all maps
    // side by side: A1 becomes a1.
    MapRows rows{.Environment = Json::Object({{ToLower(plan.Code), scene.Environment}}),
                 .EntityMaterials = scene.EntityMaterials,
                 .Categories = scene.Categories};
    // A map without an index, such as the lobby, has its scene written but gets no walls or portal
    // file, and the rows not set yet stay null.
    if (!plan.Source.Has("index")) {
        return rows;
    }
    shop.Write(Root::Client, plan.Folder() + plan.Code + ".ebp", EncodeWalls(plan, terrain, furnishing));
    shop.Write(Root::Client, plan.Folder() + plan.Code + "-[PORTAL].dat", EncodePortals(plan));
    rows.Entry = Json::Object({{"index", plan.Source["index"]},
                               {"code", plan.Code},
                               {"name", plan.Source["name"]},
                               {"folder", plan.Code},
                               {"json", plan.Folder() + plan.Code + ".json"}});
    rows.Portals = PortalTable(plan, terrain, maps);
    rows.Server = ServerPlaces(plan, terrain, maps);
    rows.Ship = ShipVisit(plan, terrain);
    rows.Decor = DecorPlaces(plan, terrain);
    rows.BigMap = scene.BigMap;
    return rows;
}

/// A list of the rows that exist.
Json Listed(const std::vector<MapRows>& maps, Json MapRows::* row) {
    Json list = Json::Array();
    for (const MapRows& map : maps) {
        if (!(map.*row).IsNull()) {
            list.Add(map.*row);
        }
    }
    return list;
}

/// The items of rows that are lists, or the members of rows that are objects, in one.
Json Merged(const std::vector<MapRows>& maps, Json MapRows::* row) {
    // Stays null until a row gives something. A null row adds nothing; the lists [a, b] and [c]
    // become [a, b, c].
    Json merged;
    for (const MapRows& map : maps) {
        for (const Json& item : (map.*row).Items()) {
            merged.Add(item);
        }
        for (const JsonMember& member : (map.*row).Members()) {
            merged.Set(member.Key, member.Value);
        }
    }
    return merged;
}

void WriteTables(Workshop& shop, const std::vector<MapRows>& maps) {
    const auto underMaps = [](Json rows) { return Json::Object({{"maps", std::move(rows)}}); };
    shop.WriteJson(Root::Data, "maps.json", underMaps(Listed(maps, &MapRows::Entry)));
    shop.WriteJson(Root::Data, "portals.json", underMaps(Listed(maps, &MapRows::Portals)));
    shop.WriteJson(Root::Data, "minimap.json", underMaps(Listed(maps, &MapRows::BigMap)));
    Json environment = underMaps(Merged(maps, &MapRows::Environment));
    if (Json materials = Merged(maps, &MapRows::EntityMaterials); !materials.IsNull())
        environment.Set("entity_materials", std::move(materials));
    shop.WriteJson(Root::Data, "map_env.json", environment);
    shop.WriteJson(Root::Data, "ship_scene.json", ShipSceneFile(Listed(maps, &MapRows::Ship)));
    shop.WriteJson(Root::Server, "places.json", underMaps(Listed(maps, &MapRows::Server)));

    // The places name a model that GenerateMaps writes after the tables; both take its path from
    // FirModelPath.
    const Json firs = Json::Object({{"id", "winter firs"},
                                    {"season", "Winter"},
                                    {"model", FirModelPath},
                                    {"dress", "xmas"},
                                    {"places", Merged(maps, &MapRows::Decor)}});
    shop.WriteJson(Root::Data, "season_decor.json", Json::Object({{"sets", Json::Array({firs})}}));
    // The operator's season: the sample game shows its winter decoration whatever the calendar says.
    shop.WriteJson(Root::Data, "season.json", Json::Object({{"auto", "Winter"}}));
    WriteMaterialLibrary(shop, Merged(maps, &MapRows::Categories));
}

}  // namespace

std::vector<MapPlan> ReadMapPlans(const Workshop& shop) {
    const Json themes = shop.ReadSource("themes.json");
    std::vector<MapPlan> plans;
    for (const std::string& path : shop.ListSources("maps")) {
        Json source = shop.ReadSource(path);
        // The path is put in front of the message here because ReadMapPlan is given the contents
        // alone and cannot name the file.
        try {
            plans.push_back(ReadMapPlan(std::move(source), themes));
        } catch (const DataError& error) {
            throw DataError(fmt::format("{}: {}", path, error.what()));
        }
    }
    // A missing index counts as the largest int and so sorts last. The sort does not promise to
    // keep the order of plans with equal indices.
    std::ranges::sort(plans, {},
                      [](const MapPlan& plan) { return plan.Source.Int("index", std::numeric_limits<int>::max()); });
    return plans;
}

void GenerateMaps(Workshop& shop) {
    const std::vector<MapPlan> plans = ReadMapPlans(shop);
    // Sized beforehand: each task fills the element of its own map, so the tasks share no row and
    // need no lock for them.
    std::vector<MapRows> rows(plans.size());
    // Baking a map's light holds large pictures, so only a few maps are made at once.
    std::counting_semaphore<> room(MapsAtOnce);
    ThreadPool::Shared().ParallelFor(plans.size(), [&](std::size_t map) {
        room.acquire();
        try {
            rows[map] = WriteMap(shop, plans[map], plans);
        } catch (...) {
            // The slot must be given back on failure too; if two failed maps kept theirs, the
            // remaining ones would wait for ever.
            room.release();
            throw;
        }
        room.release();
    });
    // Reads the rows of all maps, so it must not start before the loop above is through.
    WriteTables(shop, rows);

    // Both models are shared between maps and take the colours of the plan sorted first. Without a
    // plan, at() throws.
    const Theme& colours = plans.at(0).Colours;
    shop.Write(Root::Assets, FirModelPath, EncodeGlb(MakeProp(PropNamed("fir"), colours)));
    shop.Write(Root::Assets, ShipModelPath, EncodeGlb(MakeProp(PropNamed("airship"), colours)));
}

}  // namespace zq::content
