#include "Budget.h"
#include "Engine/Render/Image.h"
#include "Support/Engine/TestEngine.h"
#include "View/Assets/Ground/ZqLootMeshes.h"
#include "View/Assets/ZqMaterialLib.h"

namespace zq {

ZQ_BUDGET("loot") {
    HeadlessEngine engine;
    // The atlas is painted on a worker while the game loads; the main thread must not notice if it waits for it.
    report.AtMost("loot: atlas pixels, 4 x 256 x 256", BestCpuMs([] { KeepAlive(ZqLootMeshes::AtlasPixels()); }, 3), 40,
                  "ms");
    // Every kind is built once per process, on the main thread, when the first item of it drops.
    double slowest = 0;
    for (const std::string_view id : ZqLootMeshes::Ids) {
        slowest = std::max(slowest, BestCpuMs(
                                        [&] {
                                            ZqLootMeshes::Clear();
                                            KeepAlive(ZqLootMeshes::Get(std::string(id), 3));
                                        },
                                        3));
    }
    report.AtMost("loot: slowest kind to build", slowest, 2, "ms");
    Image icon(16, 16, {200, 40, 30, 255});
    report.AtMost("loot: icon colour of 16 x 16 pixels",
                  BestCpuMs([&] { KeepAlive(ZqLootMeshes::Dominant(icon.Pixels, ZqLootMeshes::IconFallback)); }), 0.05,
                  "ms");
    ZqLootMeshes::Clear();
    report.AtMost("map: detail noise texture",
                  BestCpuMs(
                      [] {
                          ZqMaterialLib::Reset();
                          KeepAlive(ZqMaterialLib::DetailTex());
                      },
                      3),
                  30, "ms");
    ZqMaterialLib::Reset();
}

}  // namespace zq
