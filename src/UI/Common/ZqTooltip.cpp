/*
 * Runs one shared tooltip panel that shows after a delay beside the element it describes. Show
 * records the owner, fills, sizes and places the panel, but does not activate it; Frame does that
 * once the delay has passed, so it has to be called regularly. Frame also withdraws the tooltip
 * when its element goes away, the pointer leaves it or Holding answers true. Text is measured on a
 * hidden probe label, which the width and socket calculations share.
 */
#include "UI/Common/ZqTooltip.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUi.h"

namespace zq {
namespace {

constexpr Color TipFill = Color::FromBytes(14, 22, 34, 220);
constexpr Color Outline = Color::FromBytes(122, 117, 173, 220);
constexpr Color TextColour = Color::FromBytes(209, 209, 209, 255);
constexpr ZqSpriteRef EmptySocket{1, 7, 2};
constexpr float Pad = 12;
// The icon spans 12 to 76, so text starting here stands 15 clear of it.
constexpr float IconTextX = 91;
/// How far the panel's outline stands out of it on every side.
constexpr float OutlineReach = 2;

}  // namespace

ZqTooltip::ZqTooltip(ZqUi& ui, Element& root) : _ui(ui) {
    Element& tip = ZqUi::NewRect("Tooltip", root, 0, 0, 200, 60);
    ZqStacking::MarkWidget(tip);
    CanvasImage& back = tip.Show<CanvasImage>(nullptr, TipFill);
    back.SetEffects({{GraphicEffect::Outline, Outline, {OutlineReach, -OutlineReach}}});
    tip.HitTarget = false;
    Element& icon = ZqUi::NewRect("icon", tip, Pad, Pad, 64, 64);
    icon.Show<CanvasImage>(nullptr);
    icon.HitTarget = false;
    // Tooltip texts are the client's own, with colour tags; names inside them come escaped by their builders.
    zq::Label& text = ui.RichLabel(tip, "", Pad, Pad, 400, 40, TextAnchor::UpperLeft, TextColour, 12);
    TextStyle style = text.Style();
    // With wrapping off, lines break only at the newlines in the text itself.
    style.Wrap = false;
    style.TruncateWidth = false;
    style.BestFit = false;
    style.LineSpacing = 1.6f;
    text.SetStyle(style);
    // Widths are measured on a hidden copy of the text's style.
    zq::Label& probe = ui.RichLabel(tip, "", 0, 0, 10, 10, TextAnchor::UpperLeft, TextColour, 12);
    // The probe needs the same style as the visible text, or the measured widths would not fit it.
    probe.SetStyle(style);
    probe.Owner()->SetActive(false);
    _probe = &probe;
    _tip = tip;
    _tipIcon = icon;
    _tipText = &text;
    tip.SetActive(false);
    // Text already laid out would stay in the old language, so the tooltip is dropped.
    _languageChanged = ZqLang::Changed().Connect([this] { HideAny(); });
}

ZqTooltip::~ZqTooltip() {
    if (Element* tip = _tip.Get()) tip->Destroy();
}

float ZqTooltip::TipWidth(std::string_view line) const {
    // Overwrites the probe's text, so nothing may rely on what an earlier measurement left there.
    _probe->SetText(line);
    return _probe->Measure().x;
}

bool ZqTooltip::Shown() const {
    const Element* tip = _tip.Get();
    return tip && tip->ActiveSelf();
}

void ZqTooltip::Show(const void* owner, std::string_view key, std::string_view text, const Element& near,
                     SpritePtr icon) {
    // Empty text withdraws only this owner's tooltip; one that belongs to another owner or key
    // stays.
    if (text.empty()) return Hide(owner, key);
    if (Holding && Holding()) return HideAny();
    // The key tells apart several tooltips of one owner; both parts must match to count as the
    // same.
    Owner pair{owner, std::string(key)};
    const bool same = _owner && *_owner == pair;
    _owner = std::move(pair);
    _tipNear = ElementHandle(const_cast<Element&>(near));
    // A tooltip that is up stays up while its text changes; one that waits keeps its countdown.
    if (!same) _tipShowAt = _now + ShowDelay;

    std::string shown =
        ZqTipText::ResolveWrap(text, [this](std::string_view line) { return TipWidth(line); }, MinWidth);
    // The width of one space inside a line: if "a a" measures 17 and "aa" 13, it is 4. It is never
    // below 1.
    const float blank = std::max(1.0f, TipWidth("a a") - TipWidth("aa"));
    const std::optional<ZqTipText::Sockets> sockets = ZqTipText::TakeSockets(shown, blank);
    if (_shownText != shown) {
        _shownText = shown;
        _tipText->SetText(shown);
    }
    Element& iconRect = *_tipIcon.Get();
    iconRect.As<CanvasImage>()->SetSprite(icon);
    iconRect.SetActive(icon != nullptr);
    const Vec2 size = _tipText->Measure();
    const float textX = icon ? IconTextX : Pad;
    Element& label = *_tipText->Owner();
    label.SetSize(size + Vec2(2, 2));
    ZqUi::Place(label, textX, Pad);
    if (sockets) {
        DrawSockets(sockets->Run, shown, sockets->Prefix, sockets->Line, textX);
    } else {
        // With an empty run this call only removes the sockets drawn for the previous text.
        DrawSockets({}, shown, {}, -1, textX);
    }

    // The 79 is the icon's shift of the text, 91 - 12. Text 100 wide beside an icon needs 100 + 24
    // + 79 = 203, and the height of 88 is the 64 of the icon plus padding.
    const float w = std::max(MinWidth, size.x + 2 * Pad + (icon ? 79.0f : 0.0f));
    const float h = std::max(size.y + 2 * Pad, icon ? 88.0f : 0.0f);
    Element& tip = *_tip.Get();
    tip.SetSize({w, h});

    // Beside the element: to its right, or to its left where the right has no room; its top level with the element's.
    // The outline around the panel counts as the panel's own, so that near an edge of the screen its border stays on
    // the screen with the rest of it.
    const Rect area = near.ScreenRect();
    // Screen pixels are divided by the canvas scale to get canvas units: at scale 2 an element
    // from 100 to 140 spans 50 to 70. A scale of 0 or less is replaced by 1.
    const float k = _ui.Canvas.Scale() > 0 ? _ui.Canvas.Scale() : 1;
    const float left = area.X / k, right = (area.X + area.Width) / k, top = (area.Y + area.Height) / k;
    const float sw = _ui.SW(), sh = _ui.SH();
    float x = right + 4;
    // For an element from 660 to 700 on a screen 800 wide, a panel of 200 would end at 904, so it
    // moves to 660 - 200 - 4 = 456.
    if (x + w + OutlineReach > sw) x = left - w - 4;
    // The screen rect counts y upwards and placement counts it downwards, hence the flip.
    float y = sh - top;
    if (y + h + OutlineReach > sh) y = sh - h - OutlineReach;
    // Applied last, so a panel too large for the screen keeps its top-left corner visible.
    ZqUi::Place(tip, ZqUi::Round(std::max(OutlineReach, x)), ZqUi::Round(std::max(OutlineReach, y)));
    tip.SetAsLastSibling();
}

void ZqTooltip::DrawSockets(const std::string& run, const std::string& text, const std::string& prefix, int line,
                            float textX) {
    // The old sockets go before any early return, so none outlive the text they belonged to.
    for (const ElementHandle& socket : _tipSockets) {
        if (Element* e = socket.Get()) e->Destroy();
    }
    _tipSockets.clear();
    if (run.empty() || line < 0) return;
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (line >= lines) return;
    // Lines stand one step apart; the icons are centred on theirs.
    _probe->SetText("A");
    const float lineH = _probe->Measure().y;
    _probe->SetText("A\nA");
    // Two lines minus one give the line step, spacing included: heights of 14 and 36 make a step
    // of 22.
    const float step = _probe->Measure().y - lineH;
    const float y = ZqUi::Round(Pad + static_cast<float>(line) * step + (lineH - TalicW) / 2);
    float x = TipWidth(prefix) + textX + 2;
    Element& tip = *_tip.Get();
    for (const char c : run) {
        const std::optional<int> talic = ZqTipText::TalicOf(c);
        // A negative number marks an empty socket and any other a filled one; a character with no
        // number draws nothing.
        if (talic && *talic < 0) {
            Element& socket = _ui.Sprite(tip, EmptySocket, ZqUi::Round(x + 4.5f), y, SocketW, TalicW);
            socket.Name = "socket";
            _tipSockets.emplace_back(socket);
        } else if (talic) {
            Element& rect = ZqUi::NewRect("talic", tip, x, y, TalicW, TalicW);
            const SpritePtr picture = TalicIcon ? TalicIcon(*talic) : nullptr;
            rect.Show<CanvasImage>(picture);
            rect.HitTarget = false;
            // With no picture the rect stays inactive, but its place in the row is kept.
            rect.SetActive(picture != nullptr);
            _tipSockets.emplace_back(rect);
        }
        // Every character advances, drawn or not, so later icons keep their positions.
        x += ZqTipText::SocketStep;
    }
}

void ZqTooltip::Hide(const void* owner, std::string_view key) {
    // Only the current owner may hide the tooltip, so a late call from an element already left
    // does not close its successor's.
    if (_owner && !(_owner->Object == owner && _owner->Key == key)) return;
    HideAny();
}

void ZqTooltip::HideAny() {
    _owner.reset();
    // A time that is never reached leaves no countdown pending.
    _tipShowAt = std::numeric_limits<double>::max();
    _tipNear = {};
    if (Element* tip = _tip.Get(); tip && tip->ActiveSelf()) tip->SetActive(false);
}

void ZqTooltip::Frame(double now, std::optional<Vec2> pointer) {
    _now = now;
    if (_owner) {
        const Element* near = _tipNear.Get();
        const bool gone = !near || !near->IsActive();
        const bool held = Holding && Holding();
        // Without a pointer position the leaving test is skipped, and the tooltip can stay.
        const bool left = pointer && near && !near->Contains(*pointer);
        if (gone || held || left) {
            HideAny();
            ++TipGuardHits;
        }
    }
    // Evaluated after the checks above, which clear the owner, so a withdrawn tooltip cannot
    // reappear in the same frame.
    const bool show = _owner && now >= _tipShowAt;
    Element* tip = _tip.Get();
    if (tip && tip->ActiveSelf() != show) tip->SetActive(show);
}

}  // namespace zq
