#include "UI/Hud/HudSystemLog.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqChatRules.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"

namespace zq {

HudSystemLog::HudSystemLog(ZqHud& hud) : _hud(hud) {
    zq::Label& text = hud.Ui.RichLabel(*hud.Root(), "", 0, 0, W, H, TextAnchor::LowerCenter,
                                       Color(0.8f, 31.0f / 255, 0, 1), SystemLinePx);
    // Red lines vanish on a dark ground, at night or over water: a pale halo behind the black edge keeps them
    // readable there, and barely shows on a bright one.
    text.SetEffects(
        {{GraphicEffect::Outline, HaloColour, {2, -2}}, {GraphicEffect::Outline, Color(0, 0, 0, 0.9f), {1, -1}}});
    // Narrowed to a free stretch between windows, a long line breaks rather than running off the screen.
    TextStyle style = text.Style();
    style.Wrap = true;
    text.SetStyle(style);
    text.Owner()->Name = "SystemLines";
    ZqStacking::MarkSeeThrough(*text.Owner());
    _text = *text.Owner();
}

void HudSystemLog::Forget() {
    Lines.clear();
    _lastSeq = 0;
    _written.clear();
    if (Element* text = _text.Get()) text->As<zq::Label>()->SetText("");
}

void HudSystemLog::Layout() {
    const FontPtr font = _hud.Ui.Font();
    const float line = font ? font->LineHeight(static_cast<int>(ZqUi::FontPx)) : ZqUi::FontPx;
    _homeX = ZqUi::Round((_hud.SW() - W) / 2);
    _homeY = 80 + line;
    _blockedFor.clear();
    _placedFor.clear();
    ShownX = _homeX;
    ShownW = W;
    if (Element* text = _text.Get()) {
        text->SetSize({W, H});
        ZqUi::Place(*text, _homeX, _homeY);
    }
    KeepClear();
}

float HudSystemLog::ClearCentre(float centre, float textW, float sw, std::span<const std::pair<float, float>> blocked,
                                std::vector<std::pair<float, float>>& work) {
    // A little room between the words and a window's edge.
    work.assign(blocked.begin(), blocked.end());
    for (auto& [left, right] : work)
        left -= ClearGap, right += ClearGap;
    std::ranges::sort(work);
    const auto meets = [&](float c) {
        return std::ranges::any_of(work,
                                   [&](const auto& b) { return c - textW / 2 < b.second && b.first < c + textW / 2; });
    };
    if (!meets(centre)) return centre;
    // The free stretches of the row between the windows, from left to right: the nearest place in one that holds the
    // words, and the widest of them.
    std::optional<float> best;
    std::optional<std::pair<float, float>> widest;
    const auto stretch = [&](float left, float right) {
        if (!widest || right - left > widest->second - widest->first) widest = {left, right};
        if (right - left < textW) return;
        const float c = std::clamp(centre, left + textW / 2, right - textW / 2);
        if (!best || std::abs(c - centre) < std::abs(*best - centre)) best = c;
    };
    float from = 0;
    for (const auto& [left, right] : work) {
        if (left > from) stretch(from, std::min(left, sw));
        from = std::max(from, right);
    }
    if (from < sw) stretch(from, sw);
    if (!widest) return centre;
    if (best) return *best;
    return (widest->first + widest->second) / 2;
}

void HudSystemLog::KeepClear() {
    Element* element = _text.Get();
    Element* root = _hud.Root();
    if (!element || !root) return;
    // The windows that stand in the lines' row, wherever the player has put them, with the pages they hold out.
    _blocked.clear();
    _parts.clear();
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const Element& child = root->Child(i);
        if (child.ActiveSelf() && ZqStacking::IsWindow(child)) ZqStacking::Parts(child, _parts);
    }
    for (const Rect& part : _parts)
        if (!part.IsEmpty() && part.Y < _homeY + H && _homeY < part.Y + part.Height)
            _blocked.emplace_back(part.X, part.X + part.Width);
    if (_blocked == _blockedFor && _written == _placedFor) return;
    _blockedFor = _blocked;
    _placedFor = _written;
    const float sw = _hud.SW();
    const float textW = _written.empty() ? 0 : element->As<zq::Label>()->Measure().x;
    const float centre = _homeX + W / 2;
    float c = textW > 0 ? ClearCentre(centre, textW, sw, _blocked, _work) : centre;
    // Kept inside the screen, so that the HUD's clamping of its children leaves the lines where they were put; the
    // lines wrap within it when no free stretch holds them whole. A stretch too narrow to read them in leaves them
    // at home, over the windows.
    float w = std::abs(c - centre) < 0.5f ? W : std::min(W, 2 * std::min(c, sw - c));
    if (w < textW && w < LeastRoom) c = centre, w = W;
    ShownX = ZqUi::Round(c - w / 2);
    ShownW = ZqUi::Round(w);
    element->SetSize({ShownW, H});
    ZqUi::Place(*element, ShownX, _homeY);
}

void HudSystemLog::Update(const CombatModel& c, double now) {
    using namespace ZqChatRules;
    Element* element = _text.Get();
    if (!element) return;
    if (!c.System.empty() && c.SystemSeq != _lastSeq) {
        const int n = c.SystemSeq - _lastSeq;
        _lastSeq = c.SystemSeq;
        element->SetAsLastSibling();
        const size_t k = n < 1 ? 1 : std::min({static_cast<size_t>(n), c.System.size(), SystemShown});
        for (size_t i = c.System.size() - k; i < c.System.size(); ++i) {
            Lines.emplace_back(c.System[i], now);
            if (Lines.size() > SystemShown) Lines.pop_front();
        }
    }
    while (!Lines.empty() && now - Lines.front().second > SystemHold + SystemFade)
        Lines.pop_front();
    std::string text;
    const int m = static_cast<int>(Lines.size());
    for (int i = 0; i < m; ++i) {
        const auto& [line, at] = Lines[static_cast<size_t>(i)];
        const int alpha = SystemAlpha(static_cast<float>(now - at), i, m);
        constexpr std::string_view Hex = "0123456789ABCDEF";
        text += "<color=#CC1F00";
        text += Hex[static_cast<size_t>(alpha >> 4)];
        text += Hex[static_cast<size_t>(alpha & 15)];
        text += ">" + Escape(line) + "</color>\n";
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text != _written) {
        _written = text;
        element->As<zq::Label>()->SetText(text);
    }
    KeepClear();
}

float HudSystemLog::SystemLineFontSize() const {
    const Element* text = _text.Get();
    return text ? text->As<zq::Label>()->Style().Size : 0;
}

std::string HudSystemLog::ShownText() const {
    return _written;
}

}  // namespace zq
