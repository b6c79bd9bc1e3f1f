#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Task.h"
#include "Game/Character/Step3Effects.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class ZqGameApp;

/// The tour of skill mastery and of the buff queue on the HUD: against a local test server whose console it commands,
/// one character casts three skills where it stands (in a headquarters no mastery may grow, in the field each cast
/// must raise its counter) and follows the first skill's buff to its blink and its end; or, in the experience phase,
/// it measures a level through the console's gifts and checks the HUD's experience gauge at chosen points and after a
/// level-up. It never moves the character: the run puts it where the phase needs it. Made by the run's start when
/// "-zqMasteryQa" is given; quits with 1 when a check failed, 3 off the local stack; main thread.
class ZqMasteryQa {
public:
    static constexpr std::string_view Option = "-zqMasteryQa";
    static constexpr std::string_view AdminOption = "-zqMasteryQaAdmin";
    static constexpr std::string_view PhaseOption = "-zqMasteryQaPhase";
    /// A fault planted on purpose, to show that the gauge's check catches it: "half" halves the experience rate
    /// that the client holds before each look at the gauge, as a wrong reading of the server's message would.
    static constexpr std::string_view PlantOption = "-zqMasteryQaPlant";
    static constexpr std::string_view HalfPlant = "half";
    static constexpr int NotLocalExit = 3;
    /// The skills cast, by index in the skill table: the first one's buff is watched.
    static constexpr int Watched = 3, Second = 4, Third = 5;
    /// The experience bar's width in its own units, which a whole level fills.
    static constexpr float GaugeWidth = 1024;

    /// The phase option as written, "hq" without one.
    static std::string PhaseOf(std::span<const std::string> arguments);
    /// A buff icon's text read as a whole number; none for any other text.
    static std::optional<int> Seconds(std::string_view shown);
    /// The player's index in a reply of "/pvp info": the digits after the first "idx ".
    static std::optional<std::string> PlayerIndex(std::string_view reply);
    /// The experience that one level takes, from a gift and the rates before and after it (1/10000 of a level);
    /// 0 when the rate did not rise.
    static double PerLevel(double gift, int rateBefore, int rateAfter);
    /// Whether the gauge's fill is what the rate asks: present, as wide as the rate's share of 1024 (within 0.01)
    /// and, with a combat model, never narrower than 10 at 1 % or more.
    static bool GaugeRight(std::optional<float> width, int rate, bool combat);
    /// The experience within the level and the level's size in a reply of "/player progress": "level L exp E of N".
    static std::optional<std::pair<double, double>> ServerExp(std::string_view reply);
    /// Whether the gauge's fill is the server's share of the level: the rate that the server sends drops what is
    /// below 1/10000 of a level, so the fill may fall short of the share by that much and no more.
    static bool GaugeHoldsServer(std::optional<float> width, double exp, double level);

    ZqMasteryQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqMasteryQa();
    ZqMasteryQa(const ZqMasteryQa&) = delete;
    ZqMasteryQa& operator=(const ZqMasteryQa&) = delete;

    TourHarness Tour;

private:
    Task<> Run();
    Task<> Steps();
    Task<> Phase(std::string phase);
    Task<> Cast(int index, std::string tag, bool expectGain);
    Task<> Exp();
    Task<> ExpShot(std::string name, std::string idx);

    std::string Pct(int index) const;
    int ExpRate() const;
    std::string LevelText() const;
    /// The watched skill's buff, when it is on.
    std::optional<Buff> WatchedBuff() const;

    ZqGameApp& _app;
    TourRoads _roads;
    const std::string _phase;
    const std::string _plant;
    std::string _name;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
