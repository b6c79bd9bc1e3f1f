#include "Game/Tables/ZqAreas.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"

namespace zq::ZqAreas {
namespace {

/// The grid stays run-length coded, so its memory follows the file's size and not the size that the file claims.
struct MapGrid {
    struct Run {
        int64_t End;  ///< The first cell after the run, counting row after row.
        uint8_t Area;
    };

    int32_t W = 0;
    int32_t H = 0;
    float MinX = 0;
    float MinZ = 0;
    float MaxX = 0;
    float MaxZ = 0;
    std::vector<Run> Runs;
    std::vector<Area> Areas;

    /// Cells that no run reaches belong to the first area.
    uint8_t AreaOfCell(int64_t cell) const {
        const auto run = std::ranges::upper_bound(Runs, cell, {}, &Run::End);
        return run == Runs.end() ? 0 : run->Area;
    }
};

std::optional<MapGrid> ReadGrid(const Json& json) {
    const Json& bounds = json["bounds_xz"];
    MapGrid grid{json.Int("w"),
                 json.Int("h"),
                 bounds[0].ToFloat(),
                 bounds[1].ToFloat(),
                 bounds[2].ToFloat(),
                 bounds[3].ToFloat(),
                 {},
                 {}};
    if (bounds.Items().size() < 4 || grid.W < 1 || grid.H < 1) return std::nullopt;

    for (const Json& area : json["areas"].Items()) {
        grid.Areas.push_back({area.Str("name"), area.Int("bgm_group", -1)});
    }
    const std::span<const Json> pairs = json["rle"].Items();
    int64_t end = 0;
    for (size_t at = 0; at + 1 < pairs.size(); at += 2) {
        end += std::max(0, pairs[at].ToInt());
        grid.Runs.push_back({end, ToByte(pairs[at + 1])});
    }
    return grid;
}

CaseBlindMap<MapGrid> Load() {
    CaseBlindMap<MapGrid> maps;
    ReadDataFile("bgm_areas.json", [&](const Json& root) {
        for (const auto& [folder, entry] : root["maps"].Members()) {
            if (auto grid = ReadGrid(entry)) maps[folder] = *std::move(grid);
        }
    });
    return maps;
}

LazyTable Maps(Load);

/// The column or row of a coordinate; the maximum edge belongs to the last one.
std::optional<int64_t> Stripe(float value, float min, float max, int32_t stripes) {
    const double share = static_cast<double>(value - min) / (max - min);
    if (!(share >= 0 && share <= 1)) return std::nullopt;
    return std::min(Saturate<int32_t>(share * stripes), stripes - 1);
}

}  // namespace

bool HasMap(std::string_view folder) {
    return Maps->contains(folder);
}

const Area* At(std::string_view folder, float x, float z) {
    const MapGrid* grid = ValueOf(*Maps, folder);
    if (!grid) return nullptr;

    const auto column = Stripe(x, grid->MinX, grid->MaxX, grid->W);
    const auto row = Stripe(z, grid->MinZ, grid->MaxZ, grid->H);
    return column && row ? ElementAt(grid->Areas, grid->AreaOfCell(*column + grid->W * *row)) : nullptr;
}

}  // namespace zq::ZqAreas
