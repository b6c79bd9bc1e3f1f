#pragma once

#include <optional>
#include <string_view>

#include "Base/Json.h"
#include "Base/Signal.h"
#include "Engine/Scene/Node.h"

namespace zq {

enum class EnvMode : int { Low = 0, Original = 1, Improved = 2 };
enum class Season : int { Spring = 0, Summer = 1, Autumn = 2, Winter = 3 };

/// The player's environment options; a record made current is never changed in place, only replaced.
struct EnvOptions {
    int mode = 2;
    bool waterReflections = true;
    bool foliageWind = true;
    bool ssao = true;
    /// 0 to 3 force a season; anything else leaves it to the calendar.
    int season = -1;
    int snowfall = 2;
    bool dayNight = true;
    int dayNightMinutes = 60;
    bool denseGrass = false;
    bool modernMaterials = true;
    bool modernCharacters = false;
    /// 0 SMAA, 1 temporal, 2 none.
    int antiAliasing = 0;

    EnvOptions Clone() const { return *this; }
    Json ToJson() const;
};

void ReadJson(const Json& json, EnvOptions& options);

/// The environment options of the process and what follows from them without a map: the look (Low, Original,
/// Improved) and the shader globals and keywords that the map's shaders read. Main thread.
namespace ZqEnvironment {

inline constexpr std::string_view PrefKey = "zq.environment";
/// The scene layer of the map's low grass outside the Original look, which cameras cull early.
inline constexpr int GrassLayer = 29;

const EnvOptions& Options();
EnvMode Mode();
inline bool Improved() {
    return Mode() == EnvMode::Improved;
}
/// Raised after every change of the options.
Signal<>& Changed();

EnvOptions LoadSaved();
/// Drops the options and what was made of them, so that the next use reads the saved ones again. A client starts
/// with it, since the process may have run another client, with other settings, before it.
void Forget();
void Set(std::optional<EnvOptions> options, bool save);
void SetMode(EnvMode mode, bool save);
/// Applies a look such as "Improved:Winter" or "Original:Night" without saving; throws for an unknown look.
void ApplyModeString(std::string_view text);
void ApplyGlobals();
/// Whether the render pipeline has ambient occlusion to switch.
bool SsaoAvailable();
/// Switches the pipeline's ambient occlusion; none gives back the state it had before the looks first switched it.
void SetSsao(std::optional<bool> on);
/// Puts the pipeline's ambient occlusion back as the looks found it; also when the engine quits.
void RestoreProject();
/// Makes and sets the global post-processing volume of the look and the season; none while nothing is graded.
void ApplyVolume();
/// The options' bloom strength; the volume's bloom is at least 0.22.
void SetSharpnessBloom(float bloom);
/// The volume's node; none before the first look that grades the picture.
NodeHandle Volume();
/// Moves the shaders' animation time on; the map calls it every frame.
void Tick();
/// Whether the loaded map takes part in the seasons.
inline bool MapSeasonal = false;
/// The season the scene shows: the current one, on seasonal maps outside the Original look; else summer.
Season EffectiveSeason();

/// When set, the shaders' animation time stands still at it.
inline std::optional<float> TimeOverride;

}  // namespace ZqEnvironment
}  // namespace zq
