#pragma once

#include <map>
#include <optional>
#include <string>

#include "Base/Signal.h"
#include "Engine/Core/Color.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"
#include "Platform/Files.h"
#include "View/Map/Environment/DenseGrass.h"
#include "View/Map/Environment/MapDecor.h"
#include "View/Map/Environment/MapFoliage.h"
#include "View/Map/Environment/MapShips.h"
#include "View/Map/Environment/MapWater.h"
#include "View/Map/Environment/MapWinter.h"
#include "View/Map/Environment/SeasonParticles.h"
#include "View/Map/Environment/SnowOcclusion.h"
#include "View/Map/Environment/ZqDayNight.h"
#include "View/Map/MapHd.h"
#include "View/Map/Remaster/MapRemaster.h"

namespace zq {

class Camera;
struct MapEntry;
class Json;

/// What the map's entry of "map_env.json" says of its air and light.
struct MapEnvEntry {
    /// In server units.
    float FogStart = 450;
    float FogEnd = 2600;
    /// The fog's colour at full day; the time of day tints a copy of it, never it.
    Color FogColor{0.72f, 0.8f, 0.88f, 1};
    bool HasFog = false;
    /// Where the sun stands at noon, in server axes.
    Vec3 NoonSun{-4800, 7600, -4380};
    bool Snow = false;
    /// Sway of placed objects by their number: phase, frequency, amplitude.
    std::map<int, Vec3> Sway;

    static MapEnvEntry From(const Json& entry);
};

/// The air and light of the loaded map: the sun and moon of the time of day, the fog, the sky's ambient light and
/// the shader globals of the map's shaders. The map view owns it; the sun lives under the map's root.
class MapEnvironment {
public:
    /// Where "map_env.json" is; empty means the game data folder.
    static inline Path DataFile;
    /// How strongly the sun's shadow falls on lightmapped ground in the Improved look; the others use
    /// `ZqShadows::Strength`.
    static constexpr float ImprovedShadowStrength = 0.5f;
    Color BaseSun{1, 0.96f, 0.9f, 1};
    float BaseIntensity = 1.25f;

    /// Without a model cache there are no ships.
    explicit MapEnvironment(MapMaterials& materials, GltfCache* cache = nullptr)
        : _water(materials), _decor(cache, _hd, &_remaster), _ships(cache) {}

    void BeginMap(const MapEntry& entry, NodeHandle root);
    void Update(const Camera* camera);
    void Unload();

    const MapEnvEntry& Settings() const { return _settings; }
    const ZqDayNight::State& Current() const { return _state; }
    NodeHandle SunNode() const { return _sun; }
    MapWater& Water() { return _water; }
    MapFoliage& Foliage() { return _foliage; }
    SnowOcclusion& Occlusion() { return _occlusion; }
    SeasonParticles& Particles() { return _particles; }
    MapWinter& Winter() { return _winter; }
    DenseGrass& Grass() { return _grass; }
    MapShips& Ships() { return _ships; }
    MapDecor& Decor() { return _decor; }
    MapHd& Hd() { return _hd; }
    MapRemaster& Remaster() { return _remaster; }
    /// The season's shader globals and its effects: snow cover and its occlusion, footprints and breath, and what
    /// falls from the sky. Once a frame, last in the update.
    void EnvSeasonUpdate(const Camera* cam, EnvMode mode);
    /// Resets the seasonal state when the map goes.
    void EnvSeasonUnload();
    /// Puts low grass on its own layer outside the Original look, and lets the camera cull that layer early.
    void EnvCamera(Camera* cam, EnvMode mode);
    void ApplyGrassLayers(EnvMode mode);
    /// Keeps the reflection of the surroundings that water mirrors up to date around the camera, a face a frame.
    void EnvProbe(const Camera* camera, Color fog);
    /// Makes the mirror redraw at its next update, wherever the camera stands.
    void EnvRefreshProbe() {
        _probeAt = Vec3(1e6f);
        _probeTime = -100;
    }
    /// A redraw of the mirror is asked for and not yet whole.
    bool EnvProbeRefreshing() const;
    /// How far the mirror sees, in scene units: what lies farther is too small in a 128-pixel face to be worth
    /// drawing, and the camera's own distance would bring in the whole town.
    static constexpr float ProbeFar = 300;
    /// The characters, which the mirror leaves out: they move on while it keeps its picture for seconds, and a crowd
    /// would make each refresh cost as much as a frame. Set by the world view.
    NodeHandle ProbeLeavesOut;
    /// Times the water's mirror was redrawn on this map.
    int ProbeRenders = 0;
    NodeHandle Probe() const { return _probe; }
    /// Advances the falls' spray and the season's particles by `seconds`, from the start when `restart`.
    void EnvSimulateParticles(float seconds, bool restart);
    /// Dresses a placed object for the look: its plants sway in the Improved look.
    void PrepareEntity(const MapEntityInfo& record, Node& copy);
    /// The time of day of the last update.
    float TimeOfDay() const { return _time; }
    /// The time of day while the day and night cycle drives the light, else -1.
    float SkyTimeOfDay() const { return _cycleOn ? _time : -1; }
    /// How far the sky or the cloud dome is off the camera.
    float SkyOffset(const Camera* camera) const;
    NodeHandle CloudDome() const { return _clouds; }
    /// The clouds' shader leaves the picture as it is wherever a view points this far below the horizon (as a share
    /// of the dome's radius) or lower; it fades them out from just under the horizon.
    static constexpr float CloudFloor = -0.1f;
    /// The clouds' dome: a sphere without the triangles that lie wholly below `CloudFloor`.
    static const MeshPtr& CloudMesh();
    /// How far from the clouds' centre, as a share of their radius, a camera may stand to be drawn the dome.
    static constexpr float CloudCentre = 0.05f;
    /// Before a camera draws: the clouds' dome for a camera at their centre, the whole sphere for any other.
    void CloudsSeenFrom(Vec3 eye);
    /// The sky shader's material for one layer of the map's sky; none without the shader.
    static MaterialPtr SkyMaterial(const MaterialPtr& source, int order, bool clearSky);

private:
    void DressSky(Node& sky);
    void Clouds(const Camera* camera, bool on);

    MapWater _water;
    MapFoliage _foliage;
    SnowOcclusion _occlusion;
    SeasonParticles _particles;
    MapWinter _winter;
    DenseGrass _grass;
    MapRemaster _remaster;
    std::optional<EnvMode> _remasterMode;
    /// The options that the globals were last applied for, packed (`OptionsKey`).
    std::optional<uint64_t> _optionsKey;
    MapHd _hd;
    MapDecor _decor;
    MapShips _ships;
    NodeHandle _sky;
    NodeHandle _root;
    NodeHandle _clouds;
    MaterialPtr _cloudMat;
    std::optional<float> _shadowOrig;
    Subscription _looks;
    bool _cycleOn = false;
    MapEnvEntry _settings;
    NodeHandle _sun;
    NodeHandle _probe;
    /// The grass entities' renderer nodes and their own layers.
    std::vector<std::pair<NodeHandle, int>> _grassNodes;
    Vec3 _probeAt{0};
    double _probeTime = -100;
    ZqDayNight::State _state;
    float _time = 0.5f;
    bool _active = false;
};

}  // namespace zq
