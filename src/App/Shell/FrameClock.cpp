/*
 * Ties the profiler to the game's log for as long as the clock lives, and closes the profiler's
 * frames with a line of loading figures. The constructor sets the log hook and the destructor
 * clears it; in between, EndFrame passes the frame's time and the text from Context.
 */
#include "App/Shell/FrameClock.h"

#include "App/Core/ZqGameApp.h"
#include "App/Startup/LoadingGate.h"
#include "Game/Services/ZqProf.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {

FrameClock::FrameClock(ZqGameApp& app) : _app(app) {
    // Slow frames are reported into the game's log, the first at once.
    ZqProf::ResetReports();
    ZqProf::Log = [&log = app.App.Log](const std::string& text) { log.Info("prof", "{0}", text); };
}

FrameClock::~FrameClock() {
    // The hook holds a reference to the app's log, so it must not outlive this object.
    ZqProf::Log = nullptr;
}

void FrameClock::EndFrame(double unscaledMs) {
    if (!_app.Started) return;
    ZqProf::EndFrame(float(unscaledMs), Context());
}

std::string FrameClock::Context() const {
    const ZqSession* session = _app.Session();
    ZqWorldView* world = _app.World();
    // Without a world the text is empty rather than "0", which would read as nothing loaded yet.
    const auto count = [world](auto figure) { return world ? std::to_string(figure(*world)) : std::string(); };
    return Format(
        "{0} maps {1} glTF {2} clones {3} models {4} hd {5} ui {6}",
        session ? std::string(EnumName(session->State)) : std::string(),
        count([](ZqWorldView& w) { return w.Map.ChunkLoads; }), count([](ZqWorldView& w) { return w.Cache.Loaded(); }),
        count([](ZqWorldView& w) { return w.Cache.Clones(); }), count([](ZqWorldView& w) { return w.Factory.Built; }),
        count([](ZqWorldView& w) { return w.Map.Environment().Hd().HdTexturesApplied; }),
        _app.Gate.Skin ? std::to_string(_app.Gate.Skin->Loaded()) : std::string());
}

}  // namespace zq
