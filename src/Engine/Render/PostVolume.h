#pragma once

#include <optional>

#include "Engine/Scene/Component.h"

namespace zq {

/// A glow around what is brighter than the threshold.
struct BloomSettings {
    float Intensity = 0;
    /// A brightness in sRGB terms.
    float Threshold = 0.9f;
    /// How far the glow spreads, 0 to 1.
    float Scatter = 0.7f;
    /// Brighter pixels count as this bright.
    float Clamp = 65000;
};

enum class ToneMapping : uint8_t { None, Neutral };

struct ColorAdjustments {
    /// In stops.
    float Exposure = 0;
    /// -100 to 100.
    float Contrast = 0;
    float Saturation = 0;

    bool operator==(const ColorAdjustments&) const = default;
};

/// Both run from -100 to 100: cold to warm, and green to magenta.
struct WhiteBalance {
    float Temperature = 0;
    float Tint = 0;

    bool operator==(const WhiteBalance&) const = default;
};

/// The effects in force. The defaults leave the picture as it is.
struct PostEffects {
    BloomSettings Bloom;
    ToneMapping Tone = ToneMapping::None;
    ColorAdjustments Adjustments;
    WhiteBalance Balance;
    float GammaOffset = 0;

    /// Merges the scene's running volumes.
    static PostEffects Of(Scene& scene);
};

/// Sets effects for every camera that has post-processing. Each effect comes from the running volume of the highest
/// priority that sets it.
class PostVolume final : public Component {
public:
    int Priority = 0;
    std::optional<BloomSettings> Bloom;
    std::optional<ToneMapping> Tone;
    std::optional<ColorAdjustments> Adjustments;
    std::optional<WhiteBalance> Balance;
    /// -1 to 1. Above 0 it brightens the middle tones.
    std::optional<float> GammaOffset;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zq
