/*
 * Shows a few lines of live session figures in a box at the lower right of the canvas, for
 * developer runs in the world. The constructor builds the box hidden; Frame then decides on each
 * call whether it shows, fills its labels from Compose and reports the covered area to the pointer
 * input.
 */
#include "App/Shell/DeveloperOverlay.h"

#include <algorithm>

#include "App/Core/ZqGameApp.h"
#include "App/Play/PointerInput.h"
#include "App/Play/ViewOptions.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqTables.h"

namespace zq {

DeveloperOverlay::DeveloperOverlay(ZqGameApp& app, Canvas* canvas) : _app(app), _canvas(canvas) {
    // Without a canvas there is no box and no label, yet Frame still composes its lines.
    if (!canvas) return;
    Element& box = canvas->Root().Add("Developer");
    box.SetLayout(
        {.AnchorMin = {1, 0}, .AnchorMax = {1, 0}, .Pivot = {1, 0}, .Position = {-8, 6}, .SizeDelta = {Width, Height}});
    box.Show<CanvasImage>(nullptr, Color{0, 0, 0, 0.55f});
    for (int line = 0; line < 3; ++line) {
        Element& row = box.Add("Line");
        row.SetLayout({.AnchorMin = {0, 1},
                       .AnchorMax = {1, 1},
                       .Pivot = {0.5f, 1},
                       .Position = {0, -6 - 26 * float(line)},
                       .SizeDelta = {-16, 24}});
        _labels.push_back(&row.Show<Label>("", TextStyle{.Size = 13, .Alignment = TextAnchor::MiddleLeft}));
    }
    box.SetActive(false);
    _box = ElementHandle(box);
}

DeveloperOverlay::~DeveloperOverlay() {
    if (_box) _box->Destroy();
}

float DeveloperOverlay::GuiScale(float screenHeight) {
    // A height of 1080 gives 1.2; below 675 the scale stays at 0.75.
    return std::max(0.75f, screenHeight / 900);
}

Rect DeveloperOverlay::PanelRect(Vec2 screen, float canvasScale) {
    // A canvas scale of zero or less counts as 1, so the panel keeps a real size.
    const float k = canvasScale > 0 ? canvasScale : 1;
    const float scale = GuiScale(screen.y);
    // The box stands 8 units from the right and 6 from the bottom of the canvas.
    const Vec2 min{screen.x - (8 + Width) * k, screen.y - (6 + Height) * k};
    // Pixels become GUI units here. At a screen height of 1800 and a canvas scale of 2 both scales
    // cancel out, and the size is Width by Height again.
    return {min.x / scale, min.y / scale, Width * k / scale, Height * k / scale};
}

void DeveloperOverlay::Frame() {
    const ZqSession* session = _app.Session();
    if (!session) return;
    // The panels of each pass say again where they are.
    std::vector<Rect>& panels = _app.Pointer.GuiRects;
    // Cleared before the visibility is known, so a hidden overlay leaves no stale area behind.
    panels.clear();
    const bool shown = session->State == SessionState::InWorld && _app.Settings.Developer && !_app.View.HideUi;
    _lines = shown ? Compose() : std::vector<std::string>{};
    if (!_box) return;
    _box->SetActive(shown);
    if (shown && CanvasSystem::Exists()) {
        const Vec2i screen = CanvasSystem::Current().ScreenSize();
        panels.push_back(PanelRect({float(screen.x), float(screen.y)}, _canvas->Scale()));
    }
    // Labels beyond the composed lines are blanked, as the third is while there is no zone
    // connection.
    for (size_t line = 0; line < _labels.size(); ++line)
        _labels[line]->SetText(line < _lines.size() ? _lines[line] : "");
}

std::vector<std::string> DeveloperOverlay::Compose() const {
    // Needs a login: Frame calls this only with a session that is in the world.
    const SessionScope& login = *_app.Login();
    const ZqSession& session = login.Session;
    const MapEntry* map = ZqTables::Map(session.Base.MapIndex);
    const LocalPlayer* local = _app.Local();
    std::vector<std::string> lines = {
        Format("map {0} {1}  {2:0} fps  {3} mode  Ctrl+O options", session.Base.MapIndex, map ? map->code : "",
               _app.App.Fps, _app.App.KeyMode == 1 ? "keyboard" : "mouse"),
        Format("moves {0} refused {1} paths {2} slides {3}  view {4}",
               session.Mover ? std::to_string(session.Mover->MovesSent) : "", login.Model.SelfMoveErrors,
               local ? std::to_string(local->PathsFound) : "", local ? std::to_string(local->Slides) : "",
               login.Model.Count()),
    };
    if (session.Zone) {
        lines.push_back(Format("zone in {0} / out {1}  rejected {2}  attacks {3}/{4}", session.Zone->PacketsIn.load(),
                               session.Zone->PacketsOut.load(), session.Zone->Rejected.load(),
                               login.Combat.Loop.AttacksSent, login.Combat.AttackResults));
    }
    return lines;
}

}  // namespace zq
