/*
 * Shows the HUD's passing notices: GM lines, a ticker box near the top, and the scan blips and
 * nuke marks on the open map picture. The constructor builds the notice elements once and hides
 * them; the calls that start or store something change mostly state, and UpdateNotices, the
 * per-frame step, turns that state into what is seen. It advances the GM lines and the ticker
 * before it places their labels, then goes on to the scan and the marks. Labels, blips and marks
 * are made when first needed, then hidden and reused. The public counters are worked out again on
 * each update.
 */
#include "UI/Hud/HudNotices.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqChatRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/ZqTooltip.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {
namespace {

constexpr float TextPx = 12;
constexpr Color BoxFill = Color::FromBytes(34, 38, 40, 216);
constexpr Color BoxLine = Color::FromBytes(106, 110, 114, 255);
constexpr Color MarkText = Color::FromBytes(255, 77, 77, 255);

}  // namespace

HudNotices::HudNotices(ZqHud& hud) : _hud(hud) {
    ZqUi& ui = hud.Ui;
    Element& root = *hud.Root();
    // This label is never seen: it stands off the screen and inactive, and only its style is used,
    // as the pattern for TextW.
    zq::Label& measure = ui.Label(root, "", -2000, 0, 10, 10);
    ui.Style(measure, TextPx, TextAnchor::UpperLeft);
    measure.Owner()->SetActive(false);
    _measure = *measure.Owner();
    // The GM lines measure their text through this callback, which holds this object.
    GmNotices.Measure = [this](const std::string& text) { return glm::vec2(TextW(text), LineHeight()); };

    const float line = LineHeight();
    Element& layer = ZqUi::NewRect("GmNotices", root, 0, 0, 0, 0);
    _gmLayer = layer;
    for (int i = 0; i < 2; ++i) {
        // GM texts are escaped and drawn as they stand, in their colour.
        zq::Label& text = ui.Label(layer, "", 0, 0, 1200, line + 4);
        ui.Style(text, TextPx, TextAnchor::UpperLeft);
        text.SetEffects({{GraphicEffect::Shadow, Color(0, 0, 0, 230.0f / 255), {1, -1}}});
        text.Owner()->Name = "gm_notice_" + std::to_string(i);
        text.Owner()->SetActive(false);
        _gmTexts.emplace_back(*text.Owner());
    }

    _noticeH = line + 15;
    Element& win = ZqUi::NewRect("CGUINoticeWindow", root, 0, 5, NoticeW, _noticeH);
    ZqStacking::MarkWidget(win);
    // The one-pixel border is made of two fills: the outer box in the line colour, and the inner
    // one set in by 1 on each side.
    Element& box = ZqUi::NewRect("box", win, 0, 0, NoticeW, _noticeH);
    box.Show<CanvasImage>(nullptr, BoxLine);
    box.HitTarget = true;
    Element& inner = ZqUi::NewRect("inner", box, 1, 1, NoticeW - 2, _noticeH - 2);
    inner.Show<CanvasImage>(nullptr, BoxFill);
    if (ui.Skin.Get(ZqUiSkin::Common, 7, 7))
        ui.Sprite(win, {ZqUiSkin::Common, 7, 7}, 5, ZqUi::Round((_noticeH - 15) / 2), 15, 15);
    // Without the sprite the button still needs a size to be clicked, so 14 by 13 stands in.
    Vec2 close = ui.Skin.Size(ZqUiSkin::Common, 0, 15);
    if (close.x <= 0 || close.y <= 0) close = {14, 13};
    const float closeX = NoticeW - close.x - 5;
    ZqUiKit::Button(ui, win, {ZqUiSkin::Common, 0, 15}, {ZqUiSkin::Common, 0, 16}, {ZqUiSkin::Common, 0, 17}, closeX,
                    ZqUi::Round((_noticeH - close.y) / 2), close.x, close.y, {}, Color::White, [this] {
                        // Closing the ticker is what keeps the window away. Hiding alone would
                        // last until the next UpdateNotices, which shows the window for as long as
                        // the ticker is open.
                        Ticker.Close();
                        ZqUi::Show(_noticeWin.Get(), false);
                    });
    // The text area starts at 25, clear of the icon, and ends 3 before the close button. It clips,
    // because lines are also drawn while partly above or below it.
    Element& area = ZqUi::NewRect("ticker_text", win, 25, ZqUi::Round((_noticeH - line) / 2), closeX - 28, line);
    area.SetClips(true);
    _noticeArea = area;
    win.SetActive(false);
    _noticeWin = win;
}

// Without a font the height is taken as 15, so the boxes built from it keep a sensible size.
float HudNotices::LineHeight() const {
    const FontPtr font = _hud.Ui.Font();
    return font ? font->LineHeight(static_cast<int>(TextPx)) : TextPx + 3;
}

// Measures with a label that belongs to no element, so nothing on the screen changes. An empty
// text, or a missing pattern label, is 0 wide.
float HudNotices::TextW(std::string_view s) const {
    const Element* measure = _measure.Get();
    if (s.empty() || !measure) return 0;
    zq::Label probe(std::string(s), measure->As<zq::Label>()->Style());
    return probe.Measure().x;
}

bool HudNotices::NoticeWindowShown() const {
    const Element* win = _noticeWin.Get();
    return win && win->ActiveSelf();
}

// The layout's vertical position is negative below the top edge, so its sign is turned to give a
// distance from the top.
std::optional<Rect> HudNotices::NoticeWindowRect() const {
    if (!NoticeWindowShown()) return std::nullopt;
    const RectLayout& layout = _noticeWin.Get()->Layout();
    return Rect{layout.Position.x, -layout.Position.y, layout.SizeDelta.x, layout.SizeDelta.y};
}

void HudNotices::ShowNotice(const std::string& text) {
    Element* win = _noticeWin.Get();
    Element* area = _noticeArea.Get();
    if (!win || !area || text.empty()) return;
    Ticker.Step = LineHeight() + 3;
    // A character is measured between two bars, so that a space, which a text's width leaves out at its ends,
    // takes its room too.
    const float bars = TextW("||");
    Ticker.Add(
        text, [this, bars](std::string_view c) { return TextW("|" + std::string(c) + "|") - bars; },
        area->Layout().SizeDelta.x);
    // The ticker decides whether the text opens it; the window is raised to the front only then.
    if (Ticker.Open) {
        win->SetActive(true);
        win->SetAsLastSibling();
    }
}

// The bar restarts at the top, moving down. Its sweep has its own end time, so it can stop while
// the scan goes on; now is in milliseconds.
void HudNotices::StartRadarScan(int64_t now, int delaySec) {
    Scan.Start(now, ZqRadarScan::DurationSec, delaySec);
    _radarBarY = 0;
    _radarBarDir = 1;
    _radarFxUntil = now + SweepMs;
    _scanEndLogged = false;
}

void HudNotices::SetNukeMark(int cls, std::optional<Vec3> position) {
    // A position of exactly zero counts as none and removes the mark, just like an empty one. The
    // elements of a removed mark stay in _nukeMarkUi, and the next update hides them.
    if (position && *position != Vec3(0)) {
        _nukeMarks[cls] = *position;
    } else {
        _nukeMarks.erase(cls);
    }
}

void HudNotices::Forget() {
    // The version is carried over and raised, so 4 becomes 5. A plain reset would set it back to
    // its starting value, and a reader that compares versions could miss the change.
    const int version = Scan.Version;
    Scan = ZqRadarScan{};
    Scan.Version = version + 1;
    _radarFxUntil = 0;
    _scanEndLogged = false;
    _nukeMarks.clear();
    // The elements are hidden, not destroyed, since later scans and marks use them again. The
    // ticker and the GM lines are not touched here.
    for (const ElementHandle& blip : _radarBlips)
        ZqUi::Show(blip.Get(), false);
    for (const auto& [cls, parts] : _nukeMarkUi) {
        ZqUi::Show(parts.first.Get(), false);
        ZqUi::Show(parts.second.Get(), false);
    }
    RadarBlipsShown = 0;
    NukeMarksShown = 0;
    NukeLabelsShown = 0;
}

// Returns how far the GM layer must move down, or up when negative, to clear the window. The
// lines' own positions never include the shift, so the result does not feed back into the next
// frame. No window, no lines or no overlap gives 0.
float HudNotices::GmShiftFor(std::optional<Vec4> window) const {
    const auto& lines = GmNotices.Shown();
    if (!window || lines.empty()) return 0;
    // The band is the smallest rectangle around all lines, each taken at its scaled size.
    float top = lines.front().Y, bottom = top, left = lines.front().X, right = left;
    for (const ZqGmNoticeLines::Line& line : lines) {
        top = std::min(top, line.Y);
        bottom = std::max(bottom, line.Y + line.H * line.Scale);
        left = std::min(left, line.X);
        right = std::max(right, line.X + line.W * line.Scale);
    }
    const Vec4 w = *window;
    // Edges that merely touch do not count as covering.
    const bool covers = left < w.x + w.z && right > w.x && top < w.y + w.w && bottom > w.y;
    if (!covers) return 0;
    // Above the window when the band fits under the ticker, else below it when it fits on the screen.
    const float above = w.y - GmGap - bottom, below = w.y + w.w + GmGap - top;
    // Rounding goes away from the window in both directions, so the gap is never smaller than
    // GmGap. If neither side has room, the lines stay where they are.
    if (top + above >= 5 + _noticeH + GmGap) return std::floor(above);
    if (bottom + below <= _hud.SH()) return std::ceil(below);
    return 0;
}

void HudNotices::UpdateNotices(CombatModel* combat, int64_t now, float dt) {
    GmNotices.ScreenWidth = _hud.SW();
    GmNotices.Tick(now, dt);
    // The layer is raised only while it has lines to show, so the order of the HUD's elements is
    // otherwise left alone.
    if (!GmNotices.Shown().empty()) _gmLayer.Get()->SetAsLastSibling();
    // There are two labels, so lines past the second are not drawn.
    for (size_t i = 0; i < _gmTexts.size(); ++i) {
        Element& rect = *_gmTexts[i].Get();
        const bool shown = i < GmNotices.Shown().size();
        ZqUi::Show(&rect, shown);
        if (!shown) continue;
        const ZqGmNoticeLines::Line& line = GmNotices.Shown()[i];
        zq::Label& label = *rect.As<zq::Label>();
        const std::string text = ZqChatRules::Escape(line.Text);
        // Compared in escaped form, since that is what the label holds; the text is set only when
        // it differs.
        if (label.Text() != text) label.SetText(text);
        const Color colour =
            Color::FromBytes(static_cast<int>(line.Rgb >> 16 & 0xFF), static_cast<int>(line.Rgb >> 8 & 0xFF),
                             static_cast<int>(line.Rgb & 0xFF));
        label.SetTint({colour.R, colour.G, colour.B, std::clamp(line.Alpha, 0.0f, 1.0f)});
        ZqUi::Place(rect, ZqUi::Round(line.X), ZqUi::Round(line.Y));
        rect.SetScale({line.Scale, line.Scale});
    }
    // The shift is worked out after the tick, from this frame's lines, and moves the whole layer
    // at once.
    GmShift = GmShiftFor(_hud.Radar && _hud.Radar->MinimapOpen()
                             ? std::optional<Vec4>(Vec4(_hud.Radar->BigMap->Pos(), _hud.Radar->BigMap->Size()))
                             : std::nullopt);
    ZqUi::Place(*_gmLayer.Get(), 0, GmShift);

    Element& win = *_noticeWin.Get();
    ZqUi::Place(win, ZqUi::Round(NoticeCentre(win) - NoticeW / 2), NoticeTop);
    // Ticked before the window is shown or hidden, so a ticker that ends in this frame takes its
    // window with it at once.
    Ticker.Tick(now);
    ZqUi::Show(&win, Ticker.Open);
    TickerLinesShown = 0;
    if (Ticker.Open) {
        Element& area = *_noticeArea.Get();
        const float w = area.Layout().SizeDelta.x, h = area.Layout().SizeDelta.y;
        // The labels grow to the largest number of lines seen so far; those not needed are hidden
        // below.
        while (_tickerTexts.size() < Ticker.Lines().size()) {
            zq::Label& text = _hud.Ui.Label(area, "", 0, 0, w, LineHeight() + 2);
            _hud.Ui.Style(text, TextPx, TextAnchor::UpperLeft);
            text.Owner()->Name = "line";
            _tickerTexts.emplace_back(*text.Owner());
        }
        for (size_t i = 0; i < _tickerTexts.size(); ++i) {
            Element& rect = *_tickerTexts[i].Get();
            const bool shown =
                i < Ticker.Lines().size() && Ticker.Lines()[i].Y < h && Ticker.Lines()[i].Y > -Ticker.Step;
            ZqUi::Show(&rect, shown);
            if (!shown) continue;
            ++TickerLinesShown;
            const ZqNoticeTicker::Line& line = Ticker.Lines()[i];
            zq::Label& label = *rect.As<zq::Label>();
            const std::string text = ZqChatRules::Escape(line.Text);
            if (label.Text() != text) label.SetText(text);
            ZqUi::Place(rect, 0, std::floor(line.Y));
        }
    }
    UpdateRadarScan(combat, now, dt);
    // The marks take seconds, while everything else here takes milliseconds.
    UpdateNukeMarks(static_cast<double>(now) / 1000);
}

float HudNotices::NoticeCentre(Element& win) {
    // A window that the player has open at the top, a merchant's or an NPC's service, keeps its title strip and
    // words: the notice moves along its row to the nearest stretch that holds it whole, clear of the gauges and the
    // radar as well. Where none does (at 1024 wide beside an NPC's window), it stays in the middle but behind the
    // windows it meets, which then show whole while the notice shows beside them.
    const float sw = _hud.SW(), centre = sw / 2;
    Element* root = _hud.Root();
    if (!root) return centre;
    // The tooltip is drawn over the notice and comes and goes with the pointer: the notice does not move for it.
    const Element* tip = _hud.Tooltip ? _hud.Tooltip->Panel() : nullptr;
    // The scratch lists are kept between frames, and the place found for a row is reused while the row stays the
    // same, so that a steady frame allocates nothing.
    std::vector<std::pair<float, float>>& blocked = _blocked;
    blocked.clear();
    _blockedBy.clear();
    // The child's index is kept beside each blocked stretch, in step with it, because the fallback
    // below needs to know which window to go behind.
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const Element& child = root->Child(i);
        if (&child == &win || &child == tip || !child.ActiveSelf()) continue;
        if (!ZqStacking::IsWindow(child) && !ZqStacking::IsWidget(child)) continue;
        _parts.clear();
        ZqStacking::Parts(child, _parts);
        for (const Rect& part : _parts) {
            // A board that reaches only an edge into the row, as the target frame's top under the notice does, leaves
            // the notice where it stands.
            if (part.IsEmpty() || part.Y >= NoticeTop + _noticeH - RowSlack ||
                NoticeTop + RowSlack >= part.Y + part.Height)
                continue;
            blocked.emplace_back(part.X, part.X + part.Width);
            _blockedBy.push_back(static_cast<int>(i));
        }
    }
    if (blocked.empty()) return centre;
    // The search runs again only when the stretches or the screen's width have changed; otherwise
    // the last result stands.
    if (blocked != _blockedFor || sw != _swFor) {
        _blockedFor = blocked;
        _swFor = sw;
        _clearFor = HudSystemLog::ClearCentre(centre, NoticeW, sw, blocked, _work);
    }
    const float c = _clearFor;
    // Tests whether a notice centred at a point comes closer than ClearGap to a stretch. It is
    // used on the place found, to see whether it is really clear, and on the middle, to find the
    // windows met there.
    const auto meets = [&](float at, const std::pair<float, float>& b) {
        return at - NoticeW / 2 < b.second + HudSystemLog::ClearGap &&
               b.first - HudSystemLog::ClearGap < at + NoticeW / 2;
    };
    if (std::ranges::none_of(blocked, [&](const auto& b) { return meets(c, b); })) return c;
    // With the notice at index 9 and the windows it meets at 4 and 7, it moves to 4 and lies
    // behind both. It only ever moves back, so once there it stays put on later frames.
    int lowest = win.SiblingIndex();
    for (size_t k = 0; k < blocked.size(); ++k)
        if (meets(centre, blocked[k])) lowest = std::min(lowest, _blockedBy[k]);
    if (lowest < win.SiblingIndex()) win.SetSiblingIndex(lowest);
    return centre;
}

// Null without a radar; the scan and the marks take a null area as no map to draw on.
Element* HudNotices::OpenMapArea() const {
    return _hud.Radar ? _hud.Radar->OpenPictureArea() : nullptr;
}

std::optional<Vec2> HudNotices::ToPicture(float x, float z) const {
    return _hud.Radar ? _hud.Radar->ToBigMap(x, z) : std::nullopt;
}

void HudNotices::UpdateRadarScan(CombatModel* combat, int64_t now, float dt) {
    // The scan ticks first in the condition, so it advances even without a combat model or an open
    // map; only the message is then left out.
    if (Scan.Tick(now) && combat) combat->Message(ZqStep3Data::Text(ScanEndText));
    Element* area = OpenMapArea();
    ZqUi& ui = _hud.Ui;
    const bool sweep = area && Scan.Active && now < _radarFxUntil;
    // The bar and its label are made at the first sweep that finds a map open, and reused after
    // that.
    if (sweep && !_radarBar) {
        _radarBar = ui.Sprite(*area, {ZqUiSkin::Main, 5, 34}, 0, 0, 400, 65);
        _radarLabel = ui.Sprite(*area, {ZqUiSkin::Main, 5, 33}, 97, 184, 206, 31);
    }
    if (sweep) {
        // The bar moves 300 a second between 0 and 335, so one way takes about 1.1 seconds. It is
        // 65 high, so at 335 its lower edge is at 400. Each end clamps it before turning it round,
        // so that a long frame cannot carry it past.
        _radarBarY += dt * 300 * static_cast<float>(_radarBarDir);
        if (_radarBarY >= 335) {
            _radarBarY = 335;
            _radarBarDir = -1;
        } else if (_radarBarY <= 0) {
            _radarBarY = 0;
            _radarBarDir = 1;
        }
        ZqUi::Place(*_radarBar.Get(), 0, ZqUi::Round(_radarBarY));
    }
    for (const ElementHandle* part : {&_radarBar, &_radarLabel}) {
        Element* element = part->Get();
        const CanvasImage* image = element ? element->As<CanvasImage>() : nullptr;
        // Without its sprite the part stays hidden while the sweep itself runs on.
        ZqUi::Show(element, sweep && image && image->GetSprite());
    }

    size_t accepted = 0;
    if (area && Scan.Active) {
        for (const RadarBlip& blip : Scan.Blips()) {
            const std::optional<Vec2> at = ToPicture(blip.X, blip.Z);
            // A blip with no place on the picture uses up no dot, so accepted is both the next
            // free dot and the final count.
            if (!at) continue;
            if (_radarBlips.size() <= accepted) {
                Element& dot = ZqUi::NewRect("scan_blip", *area, 0, 0, 7, 7);
                dot.Show<CanvasImage>(nullptr);
                dot.SetPivot({0.5f, 0.5f});
                _radarBlips.emplace_back(dot);
            }
            Element& dot = *_radarBlips[accepted++].Get();
            // The blip's type picks the frame: type 2 uses 37. A reused dot may have shown another
            // type, so its sprite and size are set anew.
            const ZqSpriteRef ref{ZqUiSkin::Main, 5, 35 + blip.Type};
            const SpritePtr sprite = ui.Skin.Get(ref);
            CanvasImage& image = *dot.As<CanvasImage>();
            if (image.GetSprite() != sprite) image.SetSprite(sprite);
            Vec2 size = ui.Skin.Size(ref.Pack, ref.Group, ref.Frame);
            if (size.x <= 0 || size.y <= 0) size = {7, 7};
            dot.SetSize(size);
            ZqUi::Show(&dot, sprite != nullptr);
            ZqUi::Place(dot, ZqUi::Round(at->x), ZqUi::Round(at->y));
        }
    }
    // Dots left from a longer list, or all of them when the map is closed or the scan is over, are
    // hidden.
    for (size_t i = accepted; i < _radarBlips.size(); ++i)
        ZqUi::Show(_radarBlips[i].Get(), false);
    RadarBlipsShown = static_cast<int>(accepted);
    // A positive count means a map area was found, and that needs a radar, so the pointer is not
    // tested again. The arrow is raised because dots added later would cover it.
    if (accepted > 0 && _hud.Radar->AvatarArrow()) _hud.Radar->AvatarArrow()->SetAsLastSibling();
}

void HudNotices::UpdateNukeMarks(double seconds) {
    Element* area = OpenMapArea();
    ZqUi& ui = _hud.Ui;
    NukeMarksShown = 0;
    NukeLabelsShown = 0;
    // On for the first half of each second: at 10.2 the product is cut to 20, which is even, and
    // at 10.7 to 21, which is odd.
    const bool blinkOn = static_cast<int64_t>(seconds * 2) % 2 == 0;
    // Goes over the elements rather than the positions, so that a mark whose position was removed
    // is found and hidden.
    for (auto& [cls, parts] : _nukeMarkUi) {
        const auto stored = _nukeMarks.find(cls);
        const std::optional<Vec2> at =
            area && stored != _nukeMarks.end() ? ToPicture(stored->second.x, stored->second.z) : std::nullopt;
        Element* mark = parts.first.Get();
        Element* label = parts.second.Get();
        // The label stays on while the mark blinks, so the two counters can differ.
        ZqUi::Show(label, at.has_value());
        const CanvasImage* image = mark ? mark->As<CanvasImage>() : nullptr;
        const bool markShown = at && image && image->GetSprite() && blinkOn;
        ZqUi::Show(mark, markShown);
        if (markShown) ++NukeMarksShown;
        if (!at) continue;
        ++NukeLabelsShown;
        if (mark) ZqUi::Place(*mark, ZqUi::Round(at->x), ZqUi::Round(at->y));
        if (label) {
            // Picture units are turned into map coordinates by dividing by 4, cutting off the
            // fraction and adding 3: (100, 46) reads "28 14". Each number is padded to two places.
            const std::string text =
                Format("{0,2} {1,2}", static_cast<int>(at->x / 4) + 3, static_cast<int>(at->y / 4) + 3);
            zq::Label& shown = *label->As<zq::Label>();
            if (shown.Text() != text) shown.SetText(text);
            ZqUi::Place(*label, ZqUi::Round(at->x + 10), ZqUi::Round(at->y - 6));
        }
    }
    if (!area) return;
    // Makes the elements for positions that have none yet. They start hidden and empty, and the
    // loop above fills them on the next update. A class that gets a new position later keeps the
    // elements it has.
    for (const auto& [cls, position] : _nukeMarks) {
        if (_nukeMarkUi.contains(cls)) continue;
        const ZqSpriteRef ref{ZqUiSkin::Main, 5, 43};
        Vec2 size = ui.Skin.Size(ref.Pack, ref.Group, ref.Frame);
        if (size.x <= 0 || size.y <= 0) size = {15, 15};
        Element& mark = ui.Sprite(*area, ref, 0, 0, size.x, size.y);
        mark.SetPivot({0.5f, 0.5f});
        mark.SetActive(false);
        zq::Label& label = ui.Label(*area, "", 0, 0, 60, 14, TextAnchor::MiddleLeft, MarkText, TextPx);
        label.Owner()->SetActive(false);
        _nukeMarkUi[cls] = {mark, *label.Owner()};
    }
}

}  // namespace zq
