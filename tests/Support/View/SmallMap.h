#pragma once

#include <string>

#include "Base/Format.h"
#include "Game/Tables/TableRecords.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"

namespace zq {

/// A map of four chunks of 512 server units in a row along x, on one tilted plane whose height is known everywhere.
/// Chunk 0 has a patch of grass a little above the ground and a pond, neither of which collides; chunk 2 is missing and
/// chunk 3 is not a model. A wide bridge and a fall stand in cell 1, and a small rock in cell 0.
struct SmallMap {
    static constexpr float Size = 512;
    static constexpr float GrassLift = 6;
    static constexpr float BridgeTop = 8;
    static constexpr float PondDepth = 3;

    static float Height(float x, float z) { return 30 + 0.02f * x - 0.01f * z; }

    TempDir Folder;
    MapEntry Entry{.index = 7, .code = "Small", .name = "Small", .folder = "Small", .json = "Map/Small/Small.json"};

    SmallMap() {
        for (int x = 0; x < 2; ++x) {
            std::vector<GroundPiece> pieces{
                {.Material = "ground", .MinX = float(x) * Size, .MinZ = 0, .Size = Size, .Steps = 8, .Height = Height}};
            if (x == 1) {
                // A steep fall that does not collide, spraying mist at its foot.
                pieces.push_back({.Material = "fall",
                                  .MinX = 600,
                                  .MinZ = 40,
                                  .Size = 400,
                                  .Steps = 4,
                                  .Height = [](float px, float pz) { return Height(px, pz) + 1 + (px - 600) * 0.5f; }});
            }
            if (x == 0) {
                // A pond 12 metres across, 0.3 metres deep.
                pieces.push_back({.Material = "pond",
                                  .MinX = 140,
                                  .MinZ = 380,
                                  .Size = 120,
                                  .Steps = 4,
                                  .Height = [](float px, float pz) { return Height(px, pz) + PondDepth; }});
                pieces.push_back({.Material = "grass",
                                  .MinX = 64,
                                  .MinZ = 64,
                                  .Size = 256,
                                  .Steps = 4,
                                  .Height = [](float px, float pz) { return Height(px, pz) + GrassLift; }});
            }
            Folder.Write(Format("out/Map/Small/chunk_{0}_0.glb", x), ModelFileWriter::Ground(pieces));
        }
        Folder.Write("out/Map/Small/chunk_3_0.glb", std::string_view("this is not a model"));
        Folder.Write("out/Map/Small/obj/bridge.glb", ModelFileWriter::Box(40, BridgeTop));
        Folder.Write("out/Map/Small/obj/rock.glb", ModelFileWriter::Box(4, 3));
        Folder.Write("out/Map/Small/Small.json", Description());
        Folder.Write("data/map_env.json",
                     R"({"maps": {"small": {"fog": {"start": 400, "end": 3000, "color": "#8090A0"}}}})");
    }

    Path Root() const { return Folder / "out"; }

    /// Where a server point lies in the model files' axes.
    static std::string Gltf(float x, float y, float z) { return Format("[{0}, {1}, {2}]", x, y, -z); }

    std::string Description() const {
        std::string chunks;
        for (int x = 0; x < 4; ++x) {
            chunks += Format(R"({0}{{"file": "Map/Small/chunk_{1}_0.glb", "x": {1}, "z": 0}})", x ? "," : "", x);
        }
        return Format(R"({{"name": "Small", "chunk_size": 512, "chunks": [{0}],
            "entities": [{{"entity": 1, "glb": "Map/Small/obj/bridge.glb", "pos": {1}}},
                         {{"entity": 2, "glb": "Map/Small/obj/rock.glb", "pos": {2}, "scale": 0}}],
            "materials": [{{"name": "ground", "flags": "1", "layers": [{{"texture": "tex/ground.png", "flags": "0"}}]}},
                          {{"name": "grass", "flags": "1", "layers": [{{"texture": "tex/grass.png", "flags": "20000"}}]}},
                          {{"name": "pond", "flags": "0", "layers": [{{"texture": "tex/pond.png", "flags": "20030",
                              "alpha_type": 1}}, {{"texture": "tex/pond.png", "flags": "8030", "alpha_type": 1}}]}},
                          {{"name": "fall", "flags": "0", "layers": [{{"texture": "tex/fall.png", "flags": "20020",
                              "alpha_type": 1, "params": [0, 0, 0, -200]}}]}}]}})",
                      chunks, Gltf(700, Height(700, 300), 300), Gltf(400, Height(400, 400), 400));
    }
};

}  // namespace zq
