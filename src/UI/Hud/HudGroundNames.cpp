/*
 * Draws names over things on the ground with a pool of labels that grows on demand and is never
 * shrunk here. GroundLabelPoint turns a world position into a label point or rejects it, and
 * ShowGroundNames takes the whole list of candidates and gives candidate i the label i. Handles,
 * texts and widths are parallel vectors, so they must grow together.
 */
#include "UI/Hud/HudGroundNames.h"

#include "Engine/Canvas/Element.h"
#include "UI/Common/HudProjection.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

HudGroundNames::HudGroundNames(ZqUi& ui, Element& root) : _ui(ui), _root(root) {
    _groundNames.reserve(StartPool);
    _texts.reserve(StartPool);
}

// Makes a root of its own for use without the rest of the HUD. Anchors at both corners with no
// extra size make it fill the screen element.
std::unique_ptr<HudGroundNames> HudGroundNames::BuildGroundNamesOnly(ZqUi& ui) {
    Element& root = ZqUi::NewRect("HUD", ui.Screen, 0, 0, 0, 0);
    root.SetLayout(
        {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .Pivot = {0.5f, 0.5f}, .Position = {0, 0}, .SizeDelta = {0, 0}});
    auto names = std::make_unique<HudGroundNames>(ui, root);
    names->_ownRoot = root;
    return names;
}

std::optional<Vec2> HudGroundNames::GroundLabelPoint(const Camera* camera, Vec3 worldPos, float canvasScale, float sw,
                                                     float sh) {
    if (!camera) return std::nullopt;
    const auto at = HudProjection(*camera, canvasScale, sh).ToHud(worldPos);
    if (!at || at->Depth <= 0) return std::nullopt;
    // The point is the label's middle in x and its top in y, 28 above the projected spot: 300
    // becomes 272.
    const Vec2 label{at->X, at->Y - 20 - 8};
    // Half the label's width of 300 and its height of 16 are the margins, so a label partly on
    // screen is kept.
    if (label.x <= -150 || label.x >= sw + 150 || label.y <= -16 || label.y >= sh) return std::nullopt;
    return label;
}

Element& HudGroundNames::Layer() {
    if (!_groundNameLayer)
        _groundNameLayer = ZqStacking::WorldLayer(*_root.Get(), "GroundNames", ZqStacking::World::GroundNames);
    return *_groundNameLayer.Get();
}

void HudGroundNames::ShowGroundNames(const std::vector<GroundNameCand>& candidates) {
    if (!_root) return;
    if (!candidates.empty()) {
        Element& layer = Layer();
        ZqStacking::Covers(*_root.Get(), _covers);
        const std::vector<Rect>& covers = _covers;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const GroundNameCand& c = candidates[i];
            if (_groundNames.size() <= i) {
                // Item names come from the data; a plain label shows them as they stand.
                zq::Label& label = _ui.Label(layer, "", 0, 0, 300, 16, TextAnchor::MiddleCenter, c.Colour, 12);
                label.SetEffects({{GraphicEffect::Shadow, Color(0, 0, 0, 0.9f), {1, -1}}});
                _groundNames.emplace_back(*label.Owner());
                _texts.emplace_back();
                _widths.emplace_back();
            }
            Element& rect = *_groundNames[i].Get();
            zq::Label& label = *rect.As<zq::Label>();
            // Text is measured only when it changes, but before the cover test, which needs the
            // width.
            if (_texts[i] != c.Name) {
                _texts[i] = c.Name;
                label.SetText(c.Name);
                _widths[i] = label.Measure().x;
            }
            // Beneath a window or a widget the name is not drawn at all, rather than through its board.
            if (ZqStacking::Covered(covers, {c.X - _widths[i] / 2, c.Y, _widths[i], 16})) {
                if (rect.ActiveSelf()) rect.SetActive(false);
                continue;
            }
            if (label.Style().Tint != c.Colour) label.SetTint(c.Colour);
            // The label is 300 wide with centred text, so a middle of 500 puts its left edge at
            // 350.
            const Vec2 at{ZqUi::Round(c.X - 150), ZqUi::Round(c.Y)};
            const Vec2 was{rect.Layout().Position.x, -rect.Layout().Position.y};
            if (at != was) ZqUi::Place(rect, at.x, at.y);
            if (!rect.ActiveSelf()) rect.SetActive(true);
        }
    }
    // Labels beyond the list are hidden, not removed; an empty list hides them all.
    for (size_t i = candidates.size(); i < _groundNames.size(); ++i) {
        Element* rect = _groundNames[i].Get();
        if (rect && rect->ActiveSelf()) rect->SetActive(false);
    }
    // Counts the covered names too.
    GroundNamesShown = candidates.size();
}

// The pointer leads into the pool, so use it before the next ShowGroundNames, which may rewrite or
// move the text.
const std::string* HudGroundNames::GroundNameText(size_t i) const {
    return i < GroundNamesShown ? &_texts[i] : nullptr;
}

}  // namespace zq
