#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Base/Handle.h"
#include "Base/Signal.h"
#include "Protocol/ZqOp.h"

namespace zq {

class PostVolume;

/// The player's basic options as they are stored, with their defaults. Field order is the stored key order.
struct ZqOptionValues {
    int32_t sfx = 32;
    int32_t bgm = 64;
    int32_t gamma = 4;
    int32_t lighting = 3;
    int32_t shadow = 0;
    int32_t viewRange = 5;
    int32_t sharpness = 0;
    bool tellBlock = false;
    bool partyBlock = false;
    bool tradeBlock = false;
    bool helpOn = true;
    bool autoCam = false;
    bool particleOff = false;
    int32_t cameraMode = 1;
    int32_t effects = 1;
    bool twGlow = false;  ///< Stored, but the item-glow overlay stays off whatever it says.
    bool glowRays = true;

    bool operator==(const ZqOptionValues&) const = default;
};

/// A chat block that the zone server is told of: the option's id and its report.
struct BlockReport {
    std::string_view Id;
    ZqOp Op;
};

/// The process-wide store of the basic options: read from and written to the saved settings as JSON, clamped when
/// set, and pushed into the sound, the picture and the cameras. The options window changes them; the controller loads
/// them and follows `Changed`. Main thread only.
class ZqOptions {
public:
    static constexpr std::string_view Key = "zq.options";

    static inline ZqOptionValues V;
    /// The id of the option that changed, after it was applied and saved.
    static Signal<std::string_view>& Changed();

    static void Load();
    /// Failures are swallowed: the values in memory stay as they are.
    static void Save();
    static void ApplyAll();
    /// A numeric option by id, clamped to its range; an unknown id changes nothing but still applies, saves and tells.
    static void Set(std::string_view id, int value);
    static void SetFlag(std::string_view id, bool on);

    /// The stored form: one compact JSON object with every key in field order.
    static std::string ToJson(const ZqOptionValues& values);
    /// Keys that the text lacks keep their defaults, unknown ones are ignored; throws for broken JSON.
    static ZqOptionValues FromJson(std::string_view text);

    /// The blocks in the order in which they are all sent: whisper, party, trade.
    static constexpr BlockReport BlockReports[] = {
        {"tellBlock", {13, 31}}, {"partyBlock", {13, 30}}, {"tradeBlock", {13, 32}}};
    /// The finished report of a block as the store holds it; empty for an id that is no block.
    static Bytes BlockFrame(std::string_view id);

    /// Metres within which objects are shown.
    static float ObjectDistance();
    static float Gamma();
    static int DynamicLights();
    static float ShadowDistanceOf(int level);
    static float BloomIntensity();
    /// The picture's gamma offset for the brightness step, -1 to 1.
    static float GammaOffset();
    /// The volume that carries brightness and bloom; null before the first apply or without a running engine.
    static PostVolume* Volume();
};

}  // namespace zq
