#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Signal.h"
#include "Game/Feedback/ZqBugAuto.h"
#include "Net/Feeds/Common/ObjectKinds.h"
#include "UI/Feedback/ZqBugReportFlow.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {

class ScopeHost;
class ZoneDispatch;
struct AppContext;
struct DeviceInfo;
struct WorldEntity;

/// The bug report in the running game: the key, the chat command and the Esc entry of the report window, and what
/// the report learns from the game (map, avatar, camera, graphics, device, target and its close-up). The report's
/// own way from capture to answer is `ZqBugReportFlow`'s. Lives as long as the controller.
class BugReportFeature {
public:
    static constexpr int32_t BugWindowId = ZqBugReportFlow::BugWindowId;

    BugReportFeature(AppContext& app, const ScopeHost& scopes, ZoneDispatch& zone);
    ~BugReportFeature();
    BugReportFeature(const BugReportFeature&) = delete;
    BugReportFeature& operator=(const BugReportFeature&) = delete;

    void BugReportKey() { _flow.BugReportKey(); }
    /// The chat command, with the rest of the typed line.
    void BugReportCommand(std::string_view text) { _flow.BugReportCommand(text); }
    void OpenBugReport() { _flow.OpenBugReport(); }
    bool BugReportOpen() const { return _flow.BugReportOpen(); }
    ZqBugReportWindow* BugReportWindow() const { return _flow.BugReportWindow(); }
    ZqBugReportFlow& Flow() { return _flow; }

    /// The name of the report key for the player, "-" when there is none.
    static std::string BugReportKeyName();
    static std::string BugWait(int seconds) { return ZqBugReportFlow::BugWait(seconds); }

    ZqBugAuto CollectBugAuto(const WorldEntity* target) const;
    static std::string GraphicsSummary(const GraphicsOptions& options);
    /// The graphics device, its interface, its memory (unknown when the driver does not tell) and the system's.
    static std::string GpuSummary(const DeviceInfo& device, int memoryMb);
    static std::string GraphicsPresetName(GraphicsPreset preset);
    static std::string BugKindName(ObjKind kind);
    static std::string BugTargetName(const WorldEntity& entity);

private:
    ZqBugReportFlow::Hooks Hooks();
    std::optional<ZqBugReportFlow::Target> SelectedTarget(const Image* full) const;

    AppContext& _app;
    const ScopeHost& _scopes;
    ZqBugReportFlow _flow;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
