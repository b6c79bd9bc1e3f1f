#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Window.h"

namespace zq {

/// The screen the player chose: mode, full-screen resolution with its rate, and the window's size and place.
struct DisplaySettings {
    int32_t mode = 1;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t refreshNum = 0;
    uint32_t refreshDen = 1;
    int32_t winW = 1280;
    int32_t winH = 720;
    int32_t winX = -1;
    int32_t winY = -1;

    ScreenMode Mode() const;
    /// " @60", or empty without a rate.
    std::string RefreshText() const;
    /// The refresh rate in whole hertz, halves to even; 0 for no particular rate, and never beyond an int.
    int RefreshRate() const;
    DisplaySettings Clone() const { return *this; }
    std::string ToJson() const;
    /// Members that are missing keep their defaults; throws for malformed JSON.
    static DisplaySettings FromJson(std::string_view text);

    bool operator==(const DisplaySettings&) const = default;
};

/// Keeps the screen as saved under "zq.display": applies it at start, follows changes made outside the options and
/// saves them, and remembers the window's place at quit. Main thread only.
namespace ZqDisplay {

inline constexpr std::string_view Key = "zq.display";
inline std::optional<DisplaySettings> Current;
inline bool CommandLineOverride = false;

/// The window it works on; the engine's when not set.
void Attach(Window* window);
DisplaySettings Load();
void Save(const DisplaySettings& settings);
Resolution Desktop();
std::vector<Resolution> Resolutions();
void ApplyAtStart();
void Apply(const DisplaySettings& settings);
DisplaySettings Snapshot();
void Tick();
void RememberWindow();

}  // namespace ZqDisplay

}  // namespace zq
