#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Platform/Files.h"

namespace zq {

class Json;

/// One camera spot of the bench file: where the camera looks from, and what the runs that read the spot cover there.
struct BenchSpot {
    std::string name;
    int32_t map = 0;
    /// Server units: x, y, z.
    std::vector<float> pos;
    float yaw = 0;
    float pitch = 0;
    /// From the camera to its focus, server units.
    float dist = 0;
    /// Of the focus above the ground point, server units.
    float height = 0;
    /// The test avatar's race-sex; its low byte counts.
    int32_t race = 0;
    /// Half the character box's width, a share of the screen's.
    float box = 0;
    std::vector<int32_t> races;
    std::vector<int32_t> outfits;
    std::vector<int32_t> views;
    std::vector<int32_t> anims;
    std::vector<std::string> times;
    float seconds = 0;
    bool strip = false;
    std::vector<std::string> models;
    bool pass = false;
};

/// The spots of a bench file, in file order.
struct BenchSpec {
    std::vector<BenchSpot> shots;

    /// The text of a bench file; keys the records lack are ignored. Throws for text that is not JSON.
    static BenchSpec Read(std::string_view text);
    /// A bench file, read through the client's file access as its other files are.
    static BenchSpec ReadFile(const Path& path);
};

void ReadJson(const Json& json, BenchSpot& spot);
void ReadJson(const Json& json, BenchSpec& spec);

/// What the controller holds of the environment bench and its sibling runs. The bench fills the callbacks through
/// the run's hooks; the controller calls them at the end of its start-up and at the top of every frame.
struct BenchHold {
    /// Both stay unset unless a bench or one of its sibling runs was asked for on the command line.
    /// Called once, as the last step of start-up before the keyboard-shortcut check.
    OptionalHook<void()> Start;
    /// The frame hand-over: when it answers true, the controller does nothing else in that frame.
    OptionalHook<bool()> Update;
    /// Set by any failed check of a bench run; a completed run then ends with exit code 1.
    bool SmokeFailed = false;
};

}  // namespace zq
