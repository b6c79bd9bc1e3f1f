#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Game/Presentation/ZqGmNoticeLines.h"
#include "Game/Presentation/ZqRadarScan.h"

namespace zq {

class CombatModel;
class ZqHud;

/// The notices of the in-world screen: the GM notice lines at the top centre, the notice window in which the ticker
/// scrolls server notices, and on the big map the radar scan's sweep and blips and the nuclear strike marks. The
/// GM lines and the ticker are models owned here for the run, so that lines outlive a login and expire by
/// themselves; the scan, its reuse delay and the strike marks are the character's, and `Forget` ends them with its
/// login. Owned by the HUD.
class HudNotices {
public:
    static constexpr float NoticeW = 350, NoticeTop = 5;
    /// How far a board may reach into the notice's row, at its top or its bottom, without moving the notice.
    static constexpr float RowSlack = 2;
    static constexpr int64_t SweepMs = 10000;
    static constexpr int ScanEndText = 2995;

    explicit HudNotices(ZqHud& hud);

    /// Width of a text in UI units at size 12; 0 for an empty one.
    float TextW(std::string_view s) const;
    void ShowNotice(const std::string& text);
    void UpdateNotices(CombatModel* combat, int64_t now, float dt);
    void StartRadarScan(int64_t now, int delaySec);
    /// With a position other than the zero point, marks the strike of that class; else removes its mark.
    void SetNukeMark(int cls, std::optional<Vec3> position);
    /// Ends what belongs to the login that goes: the scan with its blips and reuse delay, and the strike marks.
    void Forget();
    bool NoticeWindowShown() const;
    /// Where the notice window stands while it is shown, in units from the top-left corner, y down.
    std::optional<Rect> NoticeWindowRect() const;
    /// How far the GM notice lines are moved down (negative: up) so that they stand clear of an open big map.
    float GmShift = 0;
    /// The move that keeps the lines clear of a window at (x, y, w, h), 0 without one or when they miss it.
    float GmShiftFor(std::optional<Vec4> window) const;
    static constexpr float GmGap = 4;
    /// The strike positions that have a mark, by class.
    const std::map<int, Vec3>& NukeMarks() const { return _nukeMarks; }

    ZqGmNoticeLines GmNotices;
    ZqNoticeTicker Ticker;
    ZqRadarScan Scan;
    int RadarBlipsShown = 0;
    int NukeMarksShown = 0;
    /// The marks' grid labels drawn in the last frame; they stay while the marks blink.
    int NukeLabelsShown = 0;
    /// The ticker lines drawn in the last frame, for the tours.
    int TickerLinesShown = 0;

private:
    void UpdateRadarScan(CombatModel* combat, int64_t now, float dt);
    void UpdateNukeMarks(double seconds);
    /// The big map's picture area while it is open with a picture, and the conversion of a position into it.
    Element* OpenMapArea() const;
    std::optional<Vec2> ToPicture(float x, float z) const;
    float LineHeight() const;
    /// Where along the top the notice window stands, its middle in units from the left: the screen's middle, or the
    /// nearest place in its row that keeps clear of the open windows there; where there is none, it stays in the
    /// middle and goes behind the windows that it meets.
    float NoticeCentre(Element& win);

    ZqHud& _hud;
    ElementHandle _measure, _gmLayer;
    std::vector<ElementHandle> _gmTexts;
    ElementHandle _noticeWin, _noticeArea;
    float _noticeH = 27;
    std::vector<ElementHandle> _tickerTexts;
    std::vector<Rect> _parts;
    /// The stretches of the notice's row that windows and widgets hold, and the child index of each; the row that the
    /// notice's place was last found for, the screen's width then, and that place; and room for finding it.
    std::vector<std::pair<float, float>> _blocked, _blockedFor, _work;
    std::vector<int> _blockedBy;
    float _swFor = 0, _clearFor = 0;
    ElementHandle _radarBar, _radarLabel;
    int64_t _radarFxUntil = 0;
    float _radarBarY = 0;
    int _radarBarDir = 1;
    std::vector<ElementHandle> _radarBlips;
    std::map<int, Vec3> _nukeMarks;
    std::map<int, std::pair<ElementHandle, ElementHandle>> _nukeMarkUi;
    bool _scanEndLogged = false;
};

}  // namespace zq
