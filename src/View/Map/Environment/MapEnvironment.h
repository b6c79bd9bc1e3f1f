#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Core/Color.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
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
    /// The map asks for a fog that grows with the distance from the eye rather than along the view.
    bool FogRange = false;
    /// Where the sun stands at noon, in server axes; without a flare the scene's own sun says.
    Vec3 NoonSun{-4800, 7600, -4380};
    bool HasFlare = false;
    /// The map's flare is not a sun (a cave, a world under a roof): the light keeps the scene's own noon.
    bool NoSun = false;
    /// The sky shows through the horizon's haze rather than fading into it.
    bool NoFogSky = false;
    bool Snow = false;
    /// Sway of placed objects by their number: phase, frequency, amplitude.
    std::map<int, Vec3> Sway;

    static MapEnvEntry From(const Json& entry);
};

/// The air and light of the loaded map: the sun and moon of the time of day, the fog, the sky's ambient light and
/// the shader globals of the map's shaders. The map view owns it. The scene's sun (the world view's) is the map's
/// sun while the map is shown: its pose and light are kept when the map begins and given back when it ends. Only a
/// scene without a sun gets one of the map's own, under the map's root.
class MapEnvironment {
public:
    /// Where "map_env.json" is; empty means the game data folder.
    static inline Path DataFile;
    /// How strongly the sun's shadow falls on lightmapped ground in the Improved look; the others use
    /// `ZqShadows::Strength`.
    static constexpr float ImprovedShadowStrength = 0.5f;
    /// The fog of the Low and Original looks, whatever the map.
    static constexpr Color OriginalFog{0.55f, 0.66f, 0.8f, 1};
    /// The day's light of a sun that the map brings itself, in a scene without one.
    static constexpr Color BaseSun = Color::White;
    static constexpr float BaseIntensity = 1.6f;

    /// Without a model cache there are no ships.
    explicit MapEnvironment(MapMaterials& materials, GltfCache* cache = nullptr)
        : _water(materials), _decor(cache, _hd, &_remaster), _ships(cache) {
        _foliage.AlphaType = [this](std::string_view glb, std::string_view material) {
            return EntityAlphaType(glb, material);
        };
    }

    void BeginMap(const MapEntry& entry, NodeHandle root);
    void Update(const Camera* camera);
    void Unload();

    const MapEnvEntry& Settings() const { return _settings; }
    const ZqDayNight::State& Current() const { return _state; }
    /// The light that is the map's sun: the scene's, or the map's own in a scene without one.
    Handle<Light> Sun() const { return _sun; }
    /// The alpha type that "map_env.json" gives a material of a placed object's model: 0 opaque, 1 alpha-tested
    /// leaves; -1 when it names none. Model names ignore case, material names do not.
    int EntityAlphaType(std::string_view glb, std::string_view material) const;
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
    /// Makes the mirror redraw at its next update, wherever the camera stands: a face a frame, or `whole` in that
    /// frame, as behind a loading screen, where no frame is seen and each one more of them only adds to the wait.
    void EnvRefreshProbe(bool whole = false) {
        _probeAt = Vec3(1e6f);
        _probeTime = -100;
        _probeWhole = whole;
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

    /// Sets the fog of the look for the camera: the map's own in the Improved look, else the fixed one that ends
    /// near the far plane; the sky's horizon and zenith follow the fog's colour.
    void EnvFog(Camera* cam, bool improved);

private:
    /// One renderer of the sky with its own materials and the Improved look's; a layer after the first has none.
    struct SkySwap {
        Handle<Renderer> Target;
        std::vector<MaterialPtr> Own;
        std::vector<MaterialPtr> Improved;
    };

    void ReadSettings(const MapEntry& entry);
    void TakeSun(NodeHandle root);
    void GiveSunBack();
    void PrepareSky(Node& sky);
    void ApplySky(EnvMode mode);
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
    /// The camera that the look was last applied to on this map, by its id; 0 for none yet.
    uint64_t _lookCamera = 0;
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
    /// Model name in lower case, then material name, to alpha type.
    std::map<std::string, std::map<std::string, int, std::less<>>, std::less<>> _entityMats;
    Handle<Light> _sun;
    /// The map made `_sun` itself; else it is the scene's, and these are what it was before the map.
    bool _ownSun = false;
    struct SunWas {
        Quat Rotation;
        Color Tint;
        float Intensity;
        float ShadowStrength;
        bool CastsShadows;
    };
    std::optional<SunWas> _sunOrig;
    std::vector<SkySwap> _skySwaps;
    float _skyY = 0;
    NodeHandle _probe;
    /// The grass entities' renderer nodes and their own layers.
    std::vector<std::pair<NodeHandle, int>> _grassNodes;
    Vec3 _probeAt{0};
    double _probeTime = -100;
    /// The redraw asked for draws all its faces in one frame.
    bool _probeWhole = false;
    ZqDayNight::State _state;
    float _time = 0.5f;
    bool _active = false;
};

}  // namespace zq
