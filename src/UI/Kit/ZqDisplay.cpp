/*
 * Turns the player's display choice into window calls and keeps the stored record in step with the
 * window. At start the saved or desktop settings are applied, unless the launch options already
 * chose a screen. Tick then compares the window's mode and size with the last ones noted, to find
 * changes that did not come through Apply. Current holds the settings in force. In developer runs
 * the window is neither changed nor followed.
 */
#include "UI/Kit/ZqDisplay.h"

#include <cmath>

#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/Numbers.h"
#include "Engine/Core/Engine.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "UI/Kit/ZqUi.h"

namespace zq {
namespace {

// Not owned: the window must outlive its attachment, or be detached first by attaching null.
Window* attached = nullptr;
// The mode and size last applied or noticed; Tick takes a difference from them as a change from
// outside.
ScreenMode lastMode = ScreenMode::FullScreenWindow;
int32_t lastW = 0;
int32_t lastH = 0;

Window* Screen() {
    if (attached) return attached;
    return Engine::Exists() ? &Engine::Current().GetWindow() : nullptr;
}

bool InEditor() {
    return Launch::Current().Options.Developer;
}

void Seen(const Window& window) {
    lastMode = window.Mode();
    lastW = window.Size().x;
    lastH = window.Size().y;
}

}  // namespace

// Values other than 0 and 1 count as windowed, so an odd number in a saved record still gives a
// usable mode.
ScreenMode DisplaySettings::Mode() const {
    if (mode == 0) return ScreenMode::ExclusiveFullScreen;
    if (mode == 1) return ScreenMode::FullScreenWindow;
    return ScreenMode::Windowed;
}

int DisplaySettings::RefreshRate() const {
    if (refreshNum == 0) return 0;
    // A saved numerator may be anything up to the 32-bit limit, far beyond what an int of hertz holds.
    return Saturate<int>(ZqUi::Round(float(double(refreshNum) / std::max(1u, refreshDen))));
}

std::string DisplaySettings::RefreshText() const {
    if (refreshNum == 0) return {};
    return Format(" @{0}", RefreshRate());
}

// These names are the saved format and must match those in FromJson; a renamed member would read
// as missing from older records.
std::string DisplaySettings::ToJson() const {
    return MiniJson::Write(Json::Object({{"mode", mode},
                                         {"width", width},
                                         {"height", height},
                                         {"refreshNum", refreshNum},
                                         {"refreshDen", refreshDen},
                                         {"winW", winW},
                                         {"winH", winH},
                                         {"winX", winX},
                                         {"winY", winY}}));
}

DisplaySettings DisplaySettings::FromJson(std::string_view text) {
    const Json json = MiniJson::Parse(text);
    DisplaySettings settings;
    json.Read("mode", settings.mode);
    json.Read("width", settings.width);
    json.Read("height", settings.height);
    json.Read("refreshNum", settings.refreshNum);
    json.Read("refreshDen", settings.refreshDen);
    json.Read("winW", settings.winW);
    json.Read("winH", settings.winH);
    json.Read("winX", settings.winX);
    json.Read("winY", settings.winY);
    return settings;
}

namespace ZqDisplay {

void Attach(Window* window) {
    attached = window;
}

Resolution Desktop() {
    Window* window = Screen();
    return window ? window->Desktop() : Resolution{1280, 720, 0};
}

DisplaySettings Load() {
    try {
        const std::string text = Settings::Current().GetString(Key);
        if (!text.empty()) {
            const DisplaySettings saved = DisplaySettings::FromJson(text);
            // A record without a full-screen size is dropped whole, its window size and place
            // included.
            if (saved.width >= 1 && saved.height >= 1) return saved;
        }
    } catch (const std::exception&) {
        // A record that cannot be read gives the desktop's.
    }
    const Resolution desktop = Desktop();
    DisplaySettings settings;
    settings.width = desktop.Width;
    settings.height = desktop.Height;
    // A negative rate becomes 0 before the conversion, which would otherwise wrap it to a huge
    // number.
    settings.refreshNum = uint32_t(std::max(desktop.RefreshRate, 0));
    settings.refreshDen = 1;
    return settings;
}

void Save(const DisplaySettings& settings) {
    Current = settings;
    // Settings picked on the command line hold for this run: Current changes, but the stored
    // record stays.
    if (CommandLineOverride) return;
    Settings::Current().SetString(Key, settings.ToJson());
    Settings::Current().Flush();
}

std::vector<Resolution> Resolutions() {
    Window* window = Screen();
    std::vector<Resolution> offered = window ? window->Resolutions() : std::vector<Resolution>{};
    std::ranges::sort(offered, [](const Resolution& a, const Resolution& b) {
        // Largest area first, then the faster rate. The products are 64-bit because two large
        // sides could overflow 32 bits.
        const int64_t pixelsA = int64_t(a.Width) * a.Height;
        const int64_t pixelsB = int64_t(b.Width) * b.Height;
        return pixelsA != pixelsB ? pixelsA > pixelsB : a.RefreshRate > b.RefreshRate;
    });
    std::vector<Resolution> kept;
    for (const Resolution& resolution : offered) {
        // Searches all that was kept, since equal entries need not be neighbours: 1600x900 and
        // 1200x1200 have the same area and may mix.
        if (std::ranges::none_of(kept, [&](const Resolution& held) { return held == resolution; })) {
            kept.push_back(resolution);
        }
    }
    if (kept.empty()) kept.push_back(Desktop());
    return kept;
}

void ApplyAtStart() {
    if (InEditor()) {
        Current = Load();
        return;
    }
    const Launch& launch = Launch::Current();
    // Our platform's own window size, --size, chooses the screen as those options do, and so does a picture drawn
    // off screen, which keeps the size it was given: a run without a window must not change the player's screen.
    const Window* window = Screen();
    bool chosen = launch.Options.Width > 0 || (window && window->Native() && window->IsOffscreen());
    for (const char* option : {"-screen-fullscreen", "-screen-width", "-screen-height", "-popupwindow"}) {
        chosen = chosen || launch.HasArgument(option);
    }
    if (chosen) {
        CommandLineOverride = true;
        // Left empty so that the first Tick adopts what the window really shows.
        Current.reset();
        return;
    }
    CommandLineOverride = false;
    Current = Load();
    Apply(*Current);
    // The size stays as applied, as stored: a window that the platform had to make larger differs from it, and the
    // first tick saves the size it really has.
    if (Window* window = Screen()) lastMode = window->Mode();
}

// Without a window, or in a developer run, this just records the settings in Current.
void Apply(const DisplaySettings& settings) {
    Window* window = Screen();
    if (!InEditor() && window) {
        if (settings.mode == 2) {
            window->SetResolution({std::max(640, settings.winW), std::max(480, settings.winH), 0},
                                  ScreenMode::Windowed);
            // Negative coordinates, as in the default -1, mean no place to restore.
            if (settings.winX >= 0 && settings.winY >= 0) window->MoveTo({settings.winX, settings.winY});
            // Notes the size asked for, not the raised one: 600x400 opens as 640x480, which Tick
            // then sees as a resize and records.
            lastW = settings.winW;
            lastH = settings.winH;
        } else {
            window->SetResolution({settings.width, settings.height, settings.RefreshRate()}, settings.Mode());
            lastW = settings.width;
            lastH = settings.height;
        }
        lastMode = settings.Mode();
    }
    Current = settings;
}

// Overlays the live window on the settings in force. Just the half that belongs to the present
// mode is replaced, so the full-screen resolution survives a windowed session and the window size
// a full-screen one.
DisplaySettings Snapshot() {
    DisplaySettings settings = Current ? *Current : Load();
    Window* window = Screen();
    if (!window) return settings;
    const ScreenMode mode = window->Mode();
    settings.mode = mode == ScreenMode::ExclusiveFullScreen ? 0 : mode == ScreenMode::Windowed ? 2 : 1;
    if (mode == ScreenMode::Windowed) {
        settings.winW = window->Size().x;
        settings.winH = window->Size().y;
        if (const auto place = window->Position()) {
            settings.winX = place->x;
            settings.winY = place->y;
        }
    } else {
        settings.width = window->Size().x;
        settings.height = window->Size().y;
    }
    return settings;
}

void Tick() {
    Window* window = Screen();
    if (InEditor() || !window) return;
    // The first tick without settings adopts the window as it stands and saves nothing.
    if (!Current) {
        Current = Snapshot();
        Seen(*window);
        return;
    }
    const ScreenMode mode = window->Mode();
    const Vec2i size = window->Size();
    if (mode == lastMode) {
        // Within one mode, only a window's size is followed; size changes in full screen are
        // ignored.
        if (mode != ScreenMode::Windowed || (size.x == lastW && size.y == lastH)) return;
        lastW = size.x;
        lastH = size.y;
        DisplaySettings resized = *Current;
        resized.winW = size.x;
        resized.winH = size.y;
        Save(resized);
        return;
    }
    DisplaySettings changed = *Current;
    if (mode == ScreenMode::Windowed) {
        changed.mode = 2;
        lastMode = ScreenMode::Windowed;
        // Leaving full screen brings back the remembered window size and place, instead of
        // adopting the size the window has at the switch.
        Apply(changed);
        return;
    }
    changed.mode = mode == ScreenMode::ExclusiveFullScreen ? 0 : 1;
    // A resolution chosen earlier is kept; the live size fills in only when there is none.
    if (changed.width < 1) {
        changed.width = size.x;
        changed.height = size.y;
    }
    lastMode = mode;
    Save(changed);
}

// Tick follows sizes but not moves, so this must run while the window still exists, or a new place
// is lost. Nothing is saved when the platform reports no position.
void RememberWindow() {
    Window* window = Screen();
    if (InEditor() || !Current || !window || window->Mode() != ScreenMode::Windowed) return;
    const auto place = window->Position();
    if (!place) return;
    DisplaySettings remembered = *Current;
    remembered.winX = place->x;
    remembered.winY = place->y;
    remembered.winW = window->Size().x;
    remembered.winH = window->Size().y;
    Save(remembered);
}

}  // namespace ZqDisplay

}  // namespace zq
