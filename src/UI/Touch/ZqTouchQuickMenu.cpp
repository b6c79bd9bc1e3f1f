/*
 * Builds a panel of cells from the entries that a hook supplies and maps a touch back to one of
 * them. Open sizes the panel with MenuGrid, has IconCell draw each entry and stores the returned
 * rects with their actions in Cells; Tap converts its pixel to millimetres and searches those
 * rects. The drawn cells are placed relative to the panel's centre but the stored rects are in
 * overlay millimetres, so both must come from the same layout. Closing only hides the panel, and
 * the next Open destroys and rebuilds it.
 */
#include "UI/Touch/ZqTouchQuickMenu.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "UI/Touch/ZqTouchControls.h"

namespace zq {

namespace {

void Centred(Element& rect) {
    rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
}

void LeftMiddle(Element& rect) {
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
}

}  // namespace

// Each pass shares out what the gaps, the title and 1 mm of side margin leave, capped at CellMax.
// For 9 entries in 100 x 60 mm, four columns give 3 rows and cells of 23.25 x 9.5 mm, which meets
// CellWanted, so the panel is 100 x 39.8 mm and five and six are not tried.
ZqTouchQuickMenu::Grid ZqTouchQuickMenu::MenuGrid(int count, float availW, float availH) {
    Grid best;
    float bestScore = -1;
    for (int c = 4; c <= 6; ++c) {
        Grid g;
        g.Columns = c;
        // Rounds up, so 9 entries in 4 columns take 3 rows; at least one row keeps the division
        // below from dividing by zero when there are no entries.
        g.Rows = std::max(1, (count + c - 1) / c);
        const float gx = float(c + 1) * MenuGap, gy = float(g.Rows + 1) * MenuGap;
        g.Cell = {std::min(CellMax.x, (availW - 1 - gx) / float(c)),
                  std::min(CellMax.y, (availH - MenuTitleMm - gy) / float(g.Rows))};
        g.Panel = {gx + float(c) * g.Cell.x + 1, gy + float(g.Rows) * g.Cell.y + MenuTitleMm};
        if (g.Cell.x >= CellWanted.x && g.Cell.y >= CellWanted.y) return g;
        const float score = std::min(g.Cell.x / CellWanted.x, g.Cell.y / CellWanted.y);
        // Strictly better, so that the first count wins a tie.
        if (score > bestScore) {
            best = g;
            bestScore = score;
        }
    }
    return best;
}

ZqTouchQuickMenu::ZqTouchQuickMenu(ZqTouchControls& view, Hooks hooks) : _view(view), _hooks(std::move(hooks)) {}

ZqTouchQuickMenu::~ZqTouchQuickMenu() {
    if (Element* menu = _menu.Get()) menu->Destroy();
}

Element* ZqTouchQuickMenu::Panel() const {
    return _menu.Get();
}

bool ZqTouchQuickMenu::Shown() const {
    const Element* menu = _menu.Get();
    return menu && menu->ActiveSelf();
}

void ZqTouchQuickMenu::Close() {
    if (Element* menu = _menu.Get()) menu->SetActive(false);
}

Element& ZqTouchQuickMenu::NewPanel(std::string name, Vec2 size, Vec2 centre) {
    Element& panel = *_view.NewImage(std::move(name), _view.TopRoot(), nullptr, PanelFill).Owner();
    panel.SetSize(size);
    panel.SetPosition(centre);
    return panel;
}

// Reads the rect's size once, so SetSize must come first and a later resize leaves the edges where
// they were. A 30 x 9.5 mm rect with mm 0.25 gets horizontal edges 29.5 long at y -4.375 and
// 4.375, and vertical ones 9 long at x -14.625 and 14.625.
void ZqTouchQuickMenu::Frame(Element& rect, Color colour, float mm) {
    const Vec2 size = rect.Layout().SizeDelta;
    const float in = 1.5f * mm;
    const struct {
        Vec2 Size, At;
    } edges[] = {
        {{size.x - 2 * mm, mm}, {0, -size.y / 2 + in}},
        {{size.x - 2 * mm, mm}, {0, size.y / 2 - in}},
        {{mm, size.y - 2 * mm}, {-size.x / 2 + in, 0}},
        {{mm, size.y - 2 * mm}, {size.x / 2 - in, 0}},
    };
    for (int i = 0; i < 4; ++i) {
        Element& edge = *_view.NewImage("frame" + std::to_string(i), rect, nullptr, colour).Owner();
        Centred(edge);
        edge.SetSize(edges[i].Size);
        edge.SetPosition(edges[i].At);
    }
}

Rect ZqTouchQuickMenu::IconCell(Element& panel, const std::string& text, const SpritePtr& icon, Vec2 centre,
                                Vec2 size) {
    Element& cell = *_view.NewImage("cell", panel, nullptr, PcCell).Owner();
    Centred(cell);
    cell.SetSize(size);
    cell.SetPosition(centre);
    Frame(cell, PcCellFrame, 0.25f);
    // A square icon with 1.1 mm above and below: 7.3 mm in a cell 9.5 mm high.
    const float side = size.y - 2.2f;
    if (icon) {
        CanvasImage& image = _view.NewImage("icon", cell, icon, Color::White);
        image.SetPreserveAspect(true);
        Element& rect = *image.Owner();
        LeftMiddle(rect);
        rect.SetSize(Vec2(side));
        rect.SetPosition({side / 2 + 1.1f, 0});
    }
    // The icon's room is kept even without an icon, so that the labels of a column line up. In a
    // 30 x 9.5 mm cell the text starts at 9.6 mm and is 19.6 mm wide.
    const float left = side + 1.1f + 1.2f;
    Label& label = _view.NewText("text", cell, 2.3f, size.x - left - 0.8f, size.y - 0.6f);
    Element& rect = *label.Owner();
    LeftMiddle(rect);
    rect.SetPivot({0, 0.5f});
    rect.SetPosition({left, 0});
    TextStyle style = label.Style();
    style.Alignment = TextAnchor::MiddleLeft;
    style.TruncateHeight = true;
    style.BestFit = true;
    // A label never breaks inside a word: several words go on two lines, broken at the space nearest the middle,
    // and each line shrinks to fit as a single word does.
    style.Wrap = false;
    std::string shown = text;
    size_t best = std::string::npos;
    for (size_t at = shown.find(' '); at != std::string::npos; at = shown.find(' ', at + 1)) {
        // The larger index comes first in the subtraction because size_t would wrap below zero. In
        // "Open the map" the spaces at 4 and 8 are both 2 from the middle; the strict comparison
        // keeps the first, giving "Open" over "the map".
        const auto off = [&](size_t i) { return i > shown.size() / 2 ? i - shown.size() / 2 : shown.size() / 2 - i; };
        if (best == std::string::npos || off(at) < off(best)) best = at;
    }
    if (best != std::string::npos) shown[best] = '\n';
    style.MinSize = std::max(1.0f, std::nearbyint(0.7f * style.Size));
    style.Tint = ZqTouchControls::PcText;
    label.SetStyle(style);
    label.SetTint(ZqTouchControls::PcText);
    label.SetText(shown);
    const Vec2 panelAt = panel.Layout().Position;
    // The centre is relative to the panel's centre, so the panel's position is added and half the
    // size taken off to reach the bottom left corner. With the panel at (80, 40), a 30 x 9.5 mm
    // cell centred at (-10, 5) starts at (55, 40.25).
    return {centre.x + panelAt.x - size.x / 2, centre.y + panelAt.y - size.y / 2, size.x, size.y};
}

void ZqTouchQuickMenu::Open() {
    if (Element* old = _menu.Get()) {
        if (old->ActiveSelf()) {
            old->SetActive(false);
            return;
        }
        // Built afresh on each opening, so that its entries and labels are current.
        old->Destroy();
    }
    std::vector<Entry> entries = _hooks.Entries ? _hooks.Entries() : std::vector<Entry>{};
    const Rect safe = _view.SafeMm();
    // The 2 mm taken off leave at least 1 mm free on each side of the centred panel when the cells
    // fit.
    const Grid grid = MenuGrid(int(entries.size()), safe.Width - 2, safe.Height - 2);
    const Vec2 panelSize = grid.Panel;
    Element& panel = NewPanel("menu", panelSize, safe.Center());
    panel.As<CanvasImage>()->SetTint(PcFill);
    _menu = panel;
    Frame(panel, PcFrame, 0.35f);
    Label& title = _view.NewText("title", panel, 2.8f, panelSize.x - 4, 5.5f);
    Centred(*title.Owner());
    title.Owner()->SetPosition({0, panelSize.y / 2 - MenuTitleMm / 2 - 0.3f});
    title.SetTint(ZqTouchControls::PcTitle);
    const std::string heading = _hooks.Title ? _hooks.Title() : std::string();
    title.SetText(heading.empty() ? "Game system" : heading);
    Element& sep = *_view.NewImage("sep", panel, nullptr, PcFrame).Owner();
    Centred(sep);
    sep.SetSize({panelSize.x - 4, 0.25f});
    sep.SetPosition({0, panelSize.y / 2 - MenuTitleMm});
    Cells.clear();
    Labels.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const float column = float(int(i) % grid.Columns), row = float(int(i) / grid.Columns);
        // Rows fill from the top, so y falls as the row grows. The 0.5 is half of the extra 1 mm
        // of width from MenuGrid and keeps the columns centred: in a panel 100 mm wide with four
        // cells of 23.25, the outer centres lie at -36.675 and 36.675.
        const Vec2 centre{-panelSize.x / 2 + 0.5f + MenuGap + grid.Cell.x / 2 + (grid.Cell.x + MenuGap) * column,
                          panelSize.y / 2 - MenuTitleMm - MenuGap - grid.Cell.y / 2 - (grid.Cell.y + MenuGap) * row};
        Entry& entry = entries[i];
        // Only the action is moved out of the entry; its label is still needed on the next line.
        Cells.push_back({IconCell(panel, entry.Label, entry.Icon, centre, grid.Cell), std::move(entry.Action)});
        Labels.push_back(entry.Label);
    }
    ++Openings;
    if (_hooks.Click) _hooks.Click();
}

void ZqTouchQuickMenu::Tap(Vec2 px) {
    const Vec2 mm = _view.ToMm(px);
    // Closing comes before the action, because Open on a menu still shown would only hide it. A
    // touch outside the cells ends here with the menu closed.
    Close();
    const auto hit = std::ranges::find_if(Cells, [mm](const Cell& cell) { return cell.Mm.Contains(mm); });
    if (hit == Cells.end() || !hit->Action) return;
    // The action may open the menu again, which replaces the cells: it runs on a copy.
    const std::function<void()> action = hit->Action;
    // Counted before the call, so an action that throws counts too.
    ++ActionsRun;
    try {
        action();
    } catch (const std::exception& e) {
        if (_hooks.Failed) _hooks.Failed(e.what());
    }
}

}  // namespace zq
