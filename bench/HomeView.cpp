/*
 * Puts the sample game's home map into an engine, draws it from a fixed viewpoint and times its
 * frames. HomeMap prepares the scaled world root and the environment's data path, and its Load
 * must succeed before anything is drawn. HomeView does all of that in its constructor, then adds
 * the camera, applies the graphics preset and warms up, so a constructed view is ready for
 * FrameCost.
 */
#include "HomeView.h"

#include <GLES3/gl3.h>

#include "Budget.h"
#include "Game/Navigation/ZqCoords.h"
#include "ReferencePass.h"
#include "Support/SampleGame.h"
#include "View/Map/Environment/MapEnvironment.h"

namespace zq {

const MapEntry& HomeMap::Entry() {
    static const MapEntry home{.index = 0,
                               .code = "NeutralB",
                               .name = "Hearthvale",
                               .folder = "NeutralB",
                               .json = "Map/NeutralB/NeutralB.json"};
    return home;
}

Vec3 HomeMap::Centre() {
    return {-4352, 0, 5376};
}

bool HomeMap::Built() {
    return Files::IsFolder(SampleGameFolder() / "Assets/out/Map/NeutralB");
}

HomeMap::HomeMap(TestEngine& engine)
    : Engine(engine),
      Cache(SampleGameFolder() / "Assets/out"),
      World(engine.GetScene().Create("World")),
      Map(Cache, World) {
    // This check comes before DataFile is set: a constructor that throws never runs the
    // destructor, which is what clears that static path.
    if (!Built()) throw std::runtime_error("the sample game is not built");
    World->SetLocalScale(Vec3(0.1f));
    MapEnvironment::DataFile = SampleGameFolder() / "ZqData/map_env.json";
}

HomeMap::~HomeMap() {
    MapEnvironment::DataFile.clear();
}

bool HomeMap::Load(Vec3 focus) {
    return Engine.Finish(Copied(Map.Load(Entry(), focus)));
}

HomeView::HomeView(GraphicsPreset preset) {
    const Vec3 centre = HomeMap::Centre();
    if (!Home.Load(centre)) throw std::runtime_error("the home map did not load");
    const float ground = MapView::GroundAt({centre.x, 3000, centre.z}, 0, 5000).value_or(400);
    // Where no ground is found, 400 stands in; the eye is then at (-4652, 520, 5076) and looks at
    // (-4152, 400, 5576), in map coordinates.
    Eye = Engine.AddCamera(ZqCoords::ToVantor(centre.x - 300, ground + 120, centre.z - 300),
                           ZqCoords::ToVantor(centre.x + 200, ground, centre.z + 200));
    // As in play, where the options give every camera its post-processing.
    Eye->PostProcessing = true;
    ZqGraphics::Apply(GraphicsOptions::ForDesktop(preset), Eye.Get());
    // Warm frames as in play: the environment draws its first mirror and occlusion map before any count.
    Frames(5);
}

void HomeView::Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        Home.Map.UpdateSky(Eye.Get());
        Home.Map.Draw(Eye.Get());
        Engine.Step();
    }
}

DrawCost HomeView::FrameCost(int runs) {
    Frames(2);
    // Work still queued from the settling frames would otherwise be charged to the first timed
    // run.
    glFinish();
    return BestDrawCost(
               [&] {
                   Frames(FramesPerRun);
                   glFinish();
               },
               runs) /
           FramesPerRun;
}

}  // namespace zq
