/*
 * Hides a character's held weapons at peace by forcing their renderers off. Collect gathers the
 * marked renderers of the current model, and Refresh, run every late frame, collects again after a
 * model change or applies a changed combat state. Glow renderers found below the weapons are
 * remembered separately in _glow, so that exactly those are released when the weapons return.
 */
#include "View/World/ZqPeaceHolster.h"

#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqHeldItemMark.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/FxPort.h"

namespace zq {

void ZqPeaceHolster::Mark(NodeHandle item, int part) {
    ZqHeldItemMark::Mark(item, part);
}

Handle<ZqPeaceHolster> ZqPeaceHolster::Attach(CharacterView* view) {
    if (!view || !view->HasModel()) return {};
    const Handle<ZqPeaceHolster> holster = view->GetNode().GetOrAdd<ZqPeaceHolster>();
    holster->_view = view;
    holster->Collect(view->Model());
    return holster;
}

int ZqPeaceHolster::Order() const {
    return int(LateOrder::HolsterAndStealth);
}

bool ZqPeaceHolster::InSiege() const {
    // The siege visual keeps this up to date earlier in the same late frame.
    return _view && _view->SiegeOn;
}

bool ZqPeaceHolster::ShouldHide() const {
    // InCombat is tested before it is called, so a view that has none set never hides its weapons.
    if (!_view || !_view->InCombat) return false;
    return Enabled && !_view->InCombat() && !InSiege();
}

void ZqPeaceHolster::Collect(NodeHandle model) {
    // The old model's renderers are released before the lists are refilled; otherwise those still
    // alive would stay forced off with nothing left to release them.
    HideGlow(false);
    for (const Handle<Renderer>& renderer : _items) {
        if (renderer) SetOff(*renderer, false);
    }
    _model = model;
    _items.clear();
    if (model) {
        for (const Handle<ZqHeldItemMark>& mark : model->GetAllInChildren<ZqHeldItemMark>(Search::All)) {
            if (const Handle<Renderer> renderer = mark->GetNode().Get<Renderer>()) _items.push_back(renderer);
        }
    }
    Hidden = false;
    Apply(ShouldHide());
}

void ZqPeaceHolster::SetOff(Renderer& renderer, bool off) {
    Node& node = renderer.GetNode();
    if (off) {
        node.GetOrAdd<ZqHolsterOff>();
    } else if (const Handle<ZqHolsterOff> mark = node.Get<ZqHolsterOff>()) {
        mark->Destroy();
    }
    // A body hidden for another reason (stealth, fading in, a corpse) keeps its weapons hidden too.
    renderer.ForcedOff = off || ZqHiddenReasons::IsHidden(node);
}

void ZqPeaceHolster::Apply(bool hide) {
    Hidden = hide;
    // Walks backwards so that erasing a dead handle does not shift the entries still to be
    // visited.
    for (size_t i = _items.size(); i-- > 0;) {
        if (!_items[i]) {
            _items.erase(_items.begin() + ptrdiff_t(i));
            continue;
        }
        SetOff(*_items[i], hide);
    }
    HideGlow(hide);
}

void ZqPeaceHolster::HideGlow(bool hide) {
    if (!hide) {
        for (const Handle<Renderer>& renderer : _glow) {
            if (renderer) SetOff(*renderer, false);
        }
        _glow.clear();
        return;
    }
    for (const Handle<Renderer>& held : _items) {
        if (!held) continue;
        for (const Handle<Renderer>& renderer : held->GetNode().GetAllInChildren<Renderer>(Search::All)) {
            // Skipping renderers that are already off keeps repeated calls from listing the same
            // glow twice, and leaves alone those switched off for another reason. Marked items are
            // handled through _items instead.
            if (renderer == held || renderer->ForcedOff || renderer->GetNode().Get<ZqHeldItemMark>()) continue;
            SetOff(*renderer, true);
            _glow.push_back(renderer);
        }
    }
}

void ZqPeaceHolster::Refresh() {
    if (!_view) return;
    if (_view->Model() != _model) {
        // Until the new model is ready, _model keeps its old value, so this branch is taken again
        // next frame.
        if (_view->HasModel()) Collect(_view->Model());
        return;
    }
    const bool hide = ShouldHide();
    if (hide != Hidden) {
        Apply(hide);
    } else if (Hidden && ++_glowTick % 10 == 0) {
        // Glow attached to a holstered weapon later goes within ten frames.
        HideGlow(true);
    }
}

std::minstd_rand& ZqMeleeView::Rng() {
    // Seeded once, on first use, and shared by all later blocks.
    static std::minstd_rand random{std::random_device{}()};
    return random;
}

void ZqMeleeView::Block(const CharacterView* target) {
    if (!target) return;
    ++Blocks;
    // An even chance between ids 277093 and 277094. Count and id are recorded even when no sound
    // hook is bound.
    LastBlockSound = BlockSoundId(std::bernoulli_distribution(0.5)(Rng()));
    if (FxPort::Sound) FxPort::Sound(LastBlockSound, target->GetNode().Position() + Vec3(0, 0.8f, 0));
}

}  // namespace zq
