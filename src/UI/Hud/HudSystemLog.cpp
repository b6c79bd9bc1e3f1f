#include "UI/Hud/HudSystemLog.h"

#include <algorithm>

#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqChatRules.h"
#include "UI/Hud/ZqHud.h"

namespace zq {

HudSystemLog::HudSystemLog(ZqHud& hud) : _hud(hud) {
    zq::Label& text = hud.Ui.RichLabel(*hud.Root(), "", 0, 0, W, H, TextAnchor::LowerCenter,
                                       Color(0.8f, 31.0f / 255, 0, 1), SystemLinePx);
    // Red lines vanish on a dark ground, at night or over water: a pale halo behind the black edge keeps them
    // readable there, and barely shows on a bright one.
    text.SetEffects(
        {{GraphicEffect::Outline, HaloColour, {2, -2}}, {GraphicEffect::Outline, Color(0, 0, 0, 0.9f), {1, -1}}});
    text.Owner()->Name = "SystemLines";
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
    if (Element* text = _text.Get()) ZqUi::Place(*text, ZqUi::Round((_hud.SW() - W) / 2), 80 + line);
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
}

float HudSystemLog::SystemLineFontSize() const {
    const Element* text = _text.Get();
    return text ? text->As<zq::Label>()->Style().Size : 0;
}

std::string HudSystemLog::ShownText() const {
    return _written;
}

}  // namespace zq
