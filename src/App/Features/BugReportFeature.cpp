/*
 * Connects the bug report flow to the running game and gathers the facts a report carries. The
 * constructor hands the flow a set of callbacks, then registers the window's closing, the chat
 * command, the key command and an end-of-frame step. The callbacks look up the HUD, the login and
 * the world through the scope host when they are called, because these can be missing at that
 * moment; the report is then filled with whatever is there. The static helpers turn enums and
 * device data into text, partly in fixed English and partly through the language tables.
 */
#include "App/Features/BugReportFeature.h"

#include <algorithm>
#include <cmath>

#include "App/Core/SessionScope.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Console.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Feedback/ZqBugLink.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Game/Services/AppVersion.h"
#include "Game/Services/ZqDeviceLog.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "UI/Feedback/ZqBugCloseUp.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Windowed leaves the switch and shares the final return, so a value outside the enum also reads
// as "Windowed".
std::string_view ScreenModeName(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::ExclusiveFullScreen: return "ExclusiveFullScreen";
        case ScreenMode::FullScreenWindow: return "FullScreenWindow";
        case ScreenMode::Windowed: break;
    }
    return "Windowed";
}

// The number is an index into the table: 3 gives "Fsr", while -1 or 5 lies outside and gives
// "Auto".
std::string_view UpscalerName(int upscaler) {
    static constexpr std::string_view Names[] = {"Auto", "Linear", "Point", "Fsr", "Stp"};
    return upscaler >= 0 && upscaler < int(std::size(Names)) ? Names[upscaler] : "Auto";
}

// Stays English whatever language is set. The clamp keeps a bad value inside the table, so 7 reads
// as "Custom"; its upper bound has to grow with the table.
std::string_view PresetEnglish(GraphicsPreset preset) {
    static constexpr std::string_view Names[] = {"Low", "Medium", "High", "Ultra", "Custom"};
    const int index = std::clamp(static_cast<int>(preset), 0, 4);
    return Names[index];
}

// Fixed English names, also the fallback for BugKindName and BugTargetName. None and unlisted
// values both end at "None", so the result is never empty.
std::string_view KindEnumName(ObjKind kind) {
    switch (kind) {
        case ObjKind::Player: return "Player";
        case ObjKind::Monster: return "Monster";
        case ObjKind::Npc: return "Npc";
        case ObjKind::Animus: return "Animus";
        case ObjKind::Unit: return "Unit";
        case ObjKind::Tower: return "Tower";
        case ObjKind::Trap: return "Trap";
        case ObjKind::Miner: return "Miner";
        case ObjKind::None: break;
    }
    return "None";
}

}  // namespace

// Hooks() runs while the object is still under construction. It may rely on _app and _scopes only,
// which are declared before _flow and are therefore already set; the lambdas it returns use them
// later.
BugReportFeature::BugReportFeature(AppContext& app, const ScopeHost& scopes, ZoneDispatch& zone)
    : _app(app), _scopes(scopes), _flow(Hooks()) {
    // Both callbacks ask the flow afresh instead of keeping a window pointer, and Close does
    // nothing when there is no window.
    _subscriptions +=
        _app.Close.Add(CloseRank::BugReport, Closable{.Id = BugWindowId,
                                                      .Name = "bugreport",
                                                      .IsOpen = [this] { return BugReportOpen(); },
                                                      .Close =
                                                          [this] {
                                                              if (ZqBugReportWindow* window = BugReportWindow())
                                                                  window->Close();
                                                          }});
    _subscriptions += zone.ReportCommand.Connect([this](std::string_view text) { BugReportCommand(text); });
    _subscriptions += _app.Commands.Add(Command::BugReport, [this](int) {
        BugReportKey();
        return true;
    });
    // The capture must show the whole drawn frame, so the report's frame work runs once the picture is complete.
    if (Engine::Exists()) _subscriptions += Engine::Current().On(FramePhase::EndOfFrame, [this] { _flow.Frame(); });
}

BugReportFeature::~BugReportFeature() = default;

ZqBugReportFlow::Hooks BugReportFeature::Hooks() {
    // Read once, when the hooks are built, so the log path stays fixed for the feature's lifetime.
    // With no console file the device log's path is used.
    const Path consoleFile = Console::File();
    return {
        // The in-world screen is made at start-up but shown only in the world; a report opened while it is hidden
        // would be a window nobody sees.
        .Ui = [this]() -> ZqUi* {
            ZqHud* hud = _scopes.Hud();
            return hud && hud->Visible() ? &hud->Ui : nullptr;
        },
        .Root = [this]() -> Element* {
            // Unlike Ui above, this gives the root even while the HUD is hidden; only a missing
            // HUD yields null.
            ZqHud* hud = _scopes.Hud();
            return hud ? hud->Root() : nullptr;
        },
        .CaptureScreen = []() -> std::optional<Image> {
            // Without an engine there is no picture, and the flow gets an empty optional instead
            // of an image.
            if (!Engine::Exists()) return std::nullopt;
            return Engine::Current().GetGraphics().CaptureScreen();
        },
        .CollectAuto =
            [this] {
                // Without a login the target is passed as null, and CollectBugAuto then leaves the
                // target part untouched.
                const SessionScope* login = _scopes.Login();
                return CollectBugAuto(login ? login->Combat.Target.get() : nullptr);
            },
        .SelectedTarget = [this](const Image* full) { return SelectedTarget(full); },
        .SystemMessage =
            [this](const std::string& text) {
                // Messages go through the login's combat model, so outside a login the text is
                // dropped.
                if (SessionScope* login = _scopes.Login()) login->Combat.Message(text);
            },
        .Warn = [this](const std::string& text) { _app.Log.Write(NetLogLevel::Warning, "bug", text); },
        .Info = [this](const std::string& text) { _app.Log.Write(NetLogLevel::Info, "bug", text); },
        .LogFile = consoleFile.empty() ? ZqDeviceLog::FilePath() : Path(consoleFile),
        .Words =
            [this] {
                const Device& device = Device::Current();
                std::vector<std::string> words;
                // Empty values are skipped: with no account set, the list holds at most the user
                // name and the machine name.
                for (const std::string& word : {_app.Config.Account, device.UserName, device.MachineName}) {
                    if (!word.empty()) words.push_back(word);
                }
                return words;
            },
        .KeyName =
            [this] {
                // On touch the player gets the menu path, such as "Menu > Report a bug", in place
                // of a key name.
                if (_app.TouchActive) return ZqLang::T(906512, "Menu") + " > " + ZqLang::T(901700, "Report a bug");
                return BugReportKeyName();
            },
        .Store = &Settings::Current(),
    };
}

// Name and kind are filled whenever a target is selected. The close-up needs the world view and
// the engine as well, so a result without one is normal and callers must expect it.
std::optional<ZqBugReportFlow::Target> BugReportFeature::SelectedTarget(const Image* full) const {
    const SessionScope* login = _scopes.Login();
    const WorldEntity* target = login ? login->Combat.Target.get() : nullptr;
    if (!target) return std::nullopt;
    ZqBugReportFlow::Target made{.Name = BugTargetName(*target), .Kind = BugKindName(target->Kind)};
    const ZqWorldView* world = _scopes.World();
    if (world && Engine::Exists()) {
        Engine& engine = Engine::Current();
        made.CloseUp =
            ZqBugCloseUp::Of(engine.GetGraphics(), engine.GetScene(), *world, target, full,
                             [this](const std::string& text) { _app.Log.Write(NetLogLevel::Warning, "bug", text); });
    }
    return made;
}

std::string BugReportFeature::BugReportKeyName() {
    // The binding is read at each call, so a changed key shows up the next time the name is asked
    // for.
    const Key key = ZqServerMenuKeys::BugCurrent();
    return key == Key::None ? std::string("-") : ZqServerMenuKeys::Name(key);
}

// Each source is optional: a missing avatar, camera or engine leaves its fields at their defaults
// and does not stop the collection.
ZqBugAuto BugReportFeature::CollectBugAuto(const WorldEntity* target) const {
    ZqBugAuto automatic;
    const MapEntry* map = ZqTables::Map(_scopes.LoadedMap());
    // A map without an entry or without a code is reported by its number, so map 12 becomes "12".
    // The name has no such substitute and stays empty without an entry.
    automatic.MapCode = map && !map->code.empty() ? map->code : std::to_string(_scopes.LoadedMap());
    automatic.MapName = map ? ZqLang::Data(map->name) : std::string();
    if (const LocalPlayer* local = _scopes.Local()) automatic.Pos = local->Pos;
    const ZqWorldView* world = _scopes.World();
    if (const ThirdPersonCamera* rig = world ? world->CamRig().Get() : nullptr) automatic.CameraYaw = rig->CurrentYaw();
    automatic.Fps = _app.Fps;
    automatic.ClientVersion = ZqBugReport::ClientVersion(_app.Settings.DataFolder.parent_path(), AppVersion());
    automatic.LauncherVersion = ZqBugLink::Current().LauncherVersion;
    const GraphicsOptions& graphics = ZqGraphics::Current();
    // The graphics options go in twice: a full line in English, and the preset's name alone in the
    // player's language.
    automatic.Graphics = GraphicsSummary(graphics);
    automatic.GraphicsShort = GraphicsPresetName(graphics.preset);
    if (Engine::Exists()) {
        Engine& engine = Engine::Current();
        const Vec2i size = engine.GetWindow().Size();
        automatic.Screen = Format("{0}x{1} {2}", size.x, size.y, ScreenModeName(engine.GetWindow().Mode()));
        automatic.Gpu = GpuSummary(engine.GetGraphics().Device(), Device::Current().MemoryMb);
    }
    automatic.Lang = ZqLang::Code();
    // Must stay after the map code and position are set, since both are passed on to describe the
    // target.
    if (target) automatic.Target = ZqBugTarget::From(target, automatic.MapCode, automatic.Pos);
    return automatic;
}

// With 8192 MB of graphics memory and 32768 MB of system memory the line ends in "8192 MB VRAM,
// 32768 MB RAM"; with 0 it says "unknown VRAM".
std::string BugReportFeature::GpuSummary(const DeviceInfo& device, int memoryMb) {
    // Many drivers keep the graphics memory to themselves, and a 0 would read as a card without any.
    const std::string video = device.VideoMemoryMb > 0 ? Format("{0} MB", device.VideoMemoryMb) : "unknown";
    return Format("{0} ({1}), {2} VRAM, {3} MB RAM", device.Name, device.Api, video, memoryMb);
}

std::string BugReportFeature::GraphicsSummary(const GraphicsOptions& options) {
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    // The placeholders are numbered, so a new argument belongs at the end or the numbers must move
    // with it. The mip limit becomes a divisor by shifting: 2 gives 1 << 2 = 4, printed as
    // "textures 1/4". The clamp keeps the shift within 0 to 3, so the smallest size printed is
    // 1/8.
    return Format(
        "{0}, scale {1:0.00} {2}, textures 1/{3}, shadows {4:0}, view {5:0}, vsync {6}, hdr {7}, ui hd {8}, "
        "map hd {9}",
        PresetEnglish(options.preset), options.renderScale, UpscalerName(options.upscaler),
        1 << std::clamp(options.textureMipLimit, 0, 3), options.shadowDistance, options.viewDistance,
        onOff(options.vSync), onOff(options.hdr), onOff(options.uiHd), onOff(options.mapHd));
}

std::string BugReportFeature::GraphicsPresetName(GraphicsPreset preset) {
    // Custom has a text id apart from the others and must be caught first; the clamp below would
    // turn its index 4 into 3 and name it "Ultra".
    if (preset == GraphicsPreset::Custom) return ZqLang::T(900156, "Custom");
    const int index = std::clamp(static_cast<int>(preset), 0, 3);
    // The four presets use consecutive ids, so High, index 2, takes text 900104, with the English
    // name passed along.
    return ZqLang::T(900102 + index, PresetEnglish(static_cast<GraphicsPreset>(index)));
}

std::string BugReportFeature::BugKindName(ObjKind kind) {
    switch (kind) {
        case ObjKind::Player: return ZqLang::T(901747, "player");
        case ObjKind::Monster: return ZqLang::T(901745, "monster");
        case ObjKind::Npc: return ZqLang::T(901746, "NPC");
        // Kinds without a text id here keep their English enum name, for example "Tower".
        default: return std::string(KindEnumName(kind));
    }
}

// Tries the entity's own name, then for monsters the table name found by record index, then the
// kind's name. The last step also covers a table name that comes out empty, so the caller always
// gets some text.
std::string BugReportFeature::BugTargetName(const WorldEntity& entity) {
    std::string name = entity.Name;
    if (name.empty() && entity.Kind == ObjKind::Monster) {
        if (const MonsterEntry* monster = ZqTables::Monster(entity.RecIndex)) name = ZqLang::Data(monster->name);
    }
    return name.empty() ? std::string(KindEnumName(entity.Kind)) : name;
}

}  // namespace zq
