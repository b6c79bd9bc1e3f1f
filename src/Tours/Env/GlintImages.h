#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/Core/BenchHold.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Image.h"
#include "Tours/Env/ProbeStats.h"

namespace zq {

/// The pure side of the glint watch and its run: the records of the captured frames and what they explain, the
/// analysis of the avatar's crops one after the other, and the cases of a glint spot. Pixels and records in, a verdict
/// and its figures out; nothing here touches the scene.
namespace GlintImages {

/// A rectangle in screen pixels from the bottom-left corner; width 0 when nothing was seen.
struct FRect {
    float X = 0, Y = 0, W = 0, H = 0;
    bool operator==(const FRect&) const = default;
};

/// What the capture keeps of every recorded frame; the n-th entry of each list belongs to the n-th frame.
struct Records {
    /// Real time since start-up, seconds.
    std::vector<float> Times;
    /// The map's reflection probe render counter.
    std::vector<int32_t> Probe;
    /// The render state, space-separated tokens.
    std::vector<std::string> State;
    /// The avatar's weapon on the screen.
    std::vector<FRect> Weapon;
};

/// What changed in the render state around frame index f: empty when f is out of range.
std::string StateDiff(const Records& records, int32_t f);
/// Whether the probe counter changed in one of the three frame steps up to frame index f.
bool ProbeNear(const Records& records, int32_t f);
/// Whether a glint at (x, y) in frame index i lies by a weapon that moved more than 30 pixels a frame; `move` is the
/// larger jump.
bool FastWeaponAt(const Records& records, int32_t i, float x, float y, float& move);

/// The watch's first line: frames, capture intervals and the fast-weapon frames set aside.
std::string Summary(const Records& records, int32_t fastWeapon);

/// The scene's answers that the analysis asks for when it reports a glint.
struct Scene {
    /// The sun's height: the negated y of its forward direction; 0 without a sun.
    float SunHeight = 0;
    /// The avatar part and the particles under a screen point (`AvatarPartAt`).
    std::function<std::string(double x, double y)> PartAt;
    /// Takes a glint image (A, B and C side by side) under its file name; none saves nothing.
    std::function<void(const std::string& file, const Image& image)> Save;
};

/// The glint watch's analysis: one crop after the other, each judged once its successor came (the middle frame of
/// three). Crops are the capture rectangle's pixels, row after row from the bottom.
class Analysis {
public:
    static constexpr int MaxStrip = 8;
    static constexpr int MaxSaved = 4;
    static constexpr size_t LogLimit = 2999;

    Analysis(std::string name, ProbeStats::Rect rect, const Records& records, bool strip, Scene scene);

    /// Analyses the next crop; one of another size than the rectangle throws.
    void Add(const Image& crop);

    int32_t Hits = 0;
    int32_t Frame = 0;
    int32_t Saved = 0;
    int32_t FastWeapon = 0;
    std::vector<Image> Strip;
    std::string Log;

private:
    struct Held {
        Image Colours;
        std::vector<float> Lum;
        std::vector<float> Blocks;
    };
    void Append(const std::string& line);
    void Judge(const Held& a, const Held& b, const Held& c);

    std::string _name;
    ProbeStats::Rect _rect;
    const Records& _records;
    bool _strip;
    Scene _scene;
    std::optional<Held> _a, _b;
};

/// The strip crops side by side, 8-bit RGB as PNG takes it (alpha is made opaque).
Image SideBySide(const std::vector<const Image*>& crops);

// The glint run's cases.

inline constexpr std::array<std::string_view, 5> GlintRaces = {"zivoror_m", "zivoror_f", "rivo_m", "rivo_f",
                                                               "davadezi"};
inline constexpr std::array<std::string_view, 4> GlintTimes = {"Dawn", "Noon", "Dusk", "Night"};
inline constexpr std::array<std::string_view, 6> TermNames = {"specular", "env reflection", "rim",
                                                              "emission", "catchlight",     "hair"};
inline constexpr std::array<std::string_view, 3> ViewNames = {"front", "back", "side"};
inline constexpr std::array<float, 3> ViewYaw = {0, 180, 90};

/// The race name of a race-sex code; a code outside 0 to 4 throws with the code.
std::string_view RaceName(int32_t race);
/// Whether a set of a spot allows v: a missing or empty set allows everything.
bool Pick(const std::vector<int32_t>& set, int32_t v);
/// Whether "-zqOnly" lets a spot run: no value lets all run, else the exact names separated by ",".
bool OnlyLets(const std::optional<std::string>& only, std::string_view spot);
/// The values of "_ZqDbgOff" and "_ZqDbgOff2" that leave out shading term t; -1 leaves out none.
std::array<Vec4, 2> DbgOff(int32_t term);

/// One avatar case of a glint spot.
struct AvatarCase {
    int32_t Race = 0, Outfit = 0, View = 0, Anim = 0;
    std::string Time;
    std::string Name;
};
/// The times of a spot: its own, else the four default ones.
std::vector<std::string> SpotTimes(const BenchSpot& spot);
/// Every avatar case of a glint spot, in the order race, outfit, time, view, animation.
std::vector<AvatarCase> AvatarCases(const BenchSpot& spot);
/// The camera's distance from the focus in scene units: the armour outfit keeps at least 35 server units.
float CameraDistance(int32_t outfit, float dist);
/// How long a case settles: 6 s before the run's first case, 1.5 s before every later one.
double SettleSeconds(int32_t casesSoFar);
/// The term test's text from the case's hits and the hits left with each term off (-1 for a term not tried).
std::string TermText(int32_t hits, const std::array<int32_t, 6>& without);
/// The run's summary line.
std::string RunSummary(int32_t cases, int32_t total, const std::vector<std::string>& caseLines,
                       int32_t ghostFailing = 0);

}  // namespace GlintImages
}  // namespace zq
