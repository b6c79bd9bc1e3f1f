#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zq {

/// The soak run's options, read from the command line; a value that does not parse keeps its default.
struct SoakOptions {
    static constexpr std::string_view Option = "-zqSoak";

    std::string Dir;
    std::string Tag = "soak";
    std::string Mode = "play";
    float Minutes = 60;
    int Count = 20;
    int AdminPort = 0;
    uint8_t Race = 0;
    /// Kept only when exactly four characters long.
    std::optional<std::string> Class;
    float DumpEvery = 300;
    float StreamDist = 0;
    /// The background throttle stays on only for "-zqSoakThrottle 1".
    bool Throttle = false;
    /// Screenshots per burst of the combat checks.
    int Shots = 0;
    /// The attack force items to learn, as given ("icfla00" by default).
    std::string Force = "icfla00";
    std::optional<std::string> Support;
    /// The staff that the console gives a character without one.
    std::string Staff = "iwsta00";
    /// A fault planted on purpose, which a check must catch: "still" orders none of the slope's walks.
    std::string Plant;

    /// None without "-zqSoak" and its value.
    static std::optional<SoakOptions> From(std::span<const std::string> arguments);
    /// A class option with "F" second and a race-sex below 4: a force user.
    bool Spiritualist() const;
};

}  // namespace zq
