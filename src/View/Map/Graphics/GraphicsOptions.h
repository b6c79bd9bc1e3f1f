#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Base/Json.h"
#include "Engine/Render/RenderSettings.h"

namespace zq {

class Camera;

/// On for every map shader while the options ask for plain detail: the ground leaves its detail map out, and snow
/// reads its broad drifts alone, without the crust and grain of its own.
inline constexpr std::string_view PlainDetailKeyword = "_ZQ_PLAIN_DETAIL";

enum class GraphicsPreset : int { Low = 0, Medium = 1, High = 2, Ultra = 3, Custom = 4 };

/// The player's graphics choice: a preset or a custom mix. Saved under "zq.graphics" as one JSON object.
struct GraphicsOptions {
    /// The pipeline's filter numbers: 0 automatic, 1 linear, 2 point, 3 edge-adaptive, 4 temporal.
    enum Filter : int { Auto = 0, Linear = 1, Point = 2, Fsr = 3, Stp = 4 };

    GraphicsPreset preset = GraphicsPreset::High;
    float renderScale = 1;
    int upscaler = Stp;
    int textureMipLimit = 0;
    bool mipStreaming = true;
    float mipStreamingBudgetMB = 1024;
    float shadowDistance = 120;
    int shadowResolution = 2048;
    float viewDistance = 1500;
    float lodBias = 1.5f;
    /// 0 off, 1 per texture, 2 forced on.
    int anisotropic = 2;
    bool vSync = true;
    int targetFps = 0;
    bool hdr = true;
    bool uiHd = true;
    bool mapHd = true;

    static GraphicsPreset DefaultPreset();
    static GraphicsOptions For(GraphicsPreset preset);
    static GraphicsOptions ForDesktop(GraphicsPreset preset);
    static GraphicsOptions ForMobile(GraphicsPreset preset);
    GraphicsOptions Clone() const { return *this; }
    /// How soft the sun's shadow edge is: the tent three texels wide with Ultra's shadow map of 4096, one filtered
    /// read (an edge one texel soft) with every smaller map. A custom mix keeps the edge of the preset that it was made
    /// from, which its shadow map tells (the options page never changes it).
    ShadowFilter ShadowFiltering() const;
    /// Whether the map's shaders leave their fine detail out (`PlainDetailKeyword`): at Low, and in a custom mix made
    /// from it, as the shadow's edge is chosen.
    bool PlainDetail() const;

    Json ToJson() const;
};

void ReadJson(const Json& json, GraphicsOptions& options);

/// Loads, saves, applies and describes the graphics options. Process-wide, main thread.
namespace ZqGraphics {

inline constexpr std::string_view SettingsKey = "zq.graphics";

/// The options last applied.
GraphicsOptions& Current();
/// The saved options, or the platform's default preset when there are none or they are broken.
GraphicsOptions LoadSaved();
void Save(const GraphicsOptions& options);
bool UiHd();
/// Applies to the renderer of the running engine, its frame rate and the camera.
void Apply(const GraphicsOptions& options, Camera* camera);
void ApplyCamera(const GraphicsOptions& options, Camera* camera);
/// In a developer's run, puts back what the first `Apply` changed in the engine; nothing in a player's run.
void Restore();
std::string Describe(const GraphicsOptions& options);

}  // namespace ZqGraphics
}  // namespace zq
