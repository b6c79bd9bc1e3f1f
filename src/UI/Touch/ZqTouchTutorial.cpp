/*
 * Steps through a short tutorial whose state is _step: -1 while closed, else an index into Steps.
 * Update starts it after a delay in the world and then, frame by frame, either closes it or pulses
 * the ring. Start and Next set the step and call Build, which places the ring and hands the panel
 * its texts and callbacks. Only Close(true) writes the setting that Finished reads.
 */
#include "UI/Touch/ZqTouchTutorial.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Settings.h"
#include "UI/Touch/ZqTouchArt.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"

namespace zq {

const std::array<ZqTouchTutorial::Step, ZqTouchTutorial::StepCount> ZqTouchTutorial::Steps{{
    {906622,
     "The interface is locked: buttons and windows will not move in a fight. To set it up for your grip and device: "
     "Menu -> \"Customize interface\".",
     "menu"},
    {906623,
     "In the setup drag the buttons and windows. A selected button can be made bigger, smaller or more transparent. "
     "\"Farm\" and \"PvP\" are two separate layouts, \"Reset\" brings back the default one.",
     ""},
    {906624, "\"Done\" locks the interface again: everything stays where you put it.", ""},
    {906625,
     "The lock by the Attack button keeps the skills in the slots: a long press will not take them off. Tap it, move "
     "the skills (hold one and drop it on another slot), then lock it again.",
     "lock"},
}};

ZqTouchTutorial::ZqTouchTutorial(ZqTouchControls& view) : _view(view) {}

ZqTouchTutorial::~ZqTouchTutorial() {
    if (_ring) _ring->Destroy();
}

bool ZqTouchTutorial::Finished() {
    return Settings::Current().GetInt(Pref, 0) != 0;
}

void ZqTouchTutorial::Update(bool world, bool busy, double now, bool preview) {
    if (_step < 0) {
        if (!world || busy) {
            // The delay counts one unbroken idle stay. If the player enters at 10 s and opens the
            // editor from 12 to 20 s, the start comes at 23 s.
            _worldSince = -1;
            return;
        }
        if (Finished()) return;
        if (_worldSince < 0) _worldSince = now;
        if (now - _worldSince >= StartAfterSec) Start(0);
        return;
    }
    // Leaving the world does not count as finishing, so the automatic start can come again.
    if (!world && !preview) {
        Close(false);
        return;
    }
    // A panel that is gone while a step is shown counts as dismissed, which finishes the tutorial.
    // An unbound hook skips the test.
    if (Hud.Visible && !Hud.Visible()) {
        Close(true);
        return;
    }
    // Looked up every frame, so that the ring follows a button that moves or changes size.
    const int index = _focus.empty() ? -1 : _view.IndexOf(_focus);
    if (!_ring || index < 0) return;
    const ZqTouchControls::Btn& b = _view.Buttons()[size_t(index)];
    if (b.Control < 0) return;
    _ring->SetPosition(b.At);
    // Swings between 1.58 and 1.82 times the button's size about every 1.26 s: 15.8 to 18.2 mm for
    // a button of 10 mm.
    _ring->SetSize(Vec2(b.Size * (1.7f + 0.12f * std::sin(5 * float(now)))));
}

void ZqTouchTutorial::Start(int step) {
    _view.CloseMenu();
    _view.Editor().End();
    _step = std::clamp(step, 0, StepCount - 1);
    _worldSince = -1;
    Build();
}

void ZqTouchTutorial::Build() {
    const Step& step = Steps[size_t(_step)];
    _focus = step.Focus;
    // The ring is made at the first step shown and reused by the later ones, which move or hide
    // it.
    if (!_ringSprite) {
        _ringSprite = ZqTouchArt::MakeRadial(ZqTouchArt::RadialSide, ZqTouchArt::TutorialRingShape);
        CanvasImage& ring = _view.NewImage("tutorial_ring", _view._top->Root(), _ringSprite, ZqTouchControls::PcTitle);
        ring.SetTint({ZqTouchControls::PcTitle.R, ZqTouchControls::PcTitle.G, ZqTouchControls::PcTitle.B, 0.95f});
        _ring = ring.Owner();
    }
    const int index = _focus.empty() ? -1 : _view.IndexOf(_focus);
    _ring->SetActive(index >= 0);
    if (index >= 0) {
        const ZqTouchControls::Btn& b = _view.Buttons()[size_t(index)];
        _ring->SetPosition(b.At);
        _ring->SetSize(Vec2(1.7f * b.Size));
    }
    const bool last = _step == StepCount - 1;
    if (!Hud.Show) return;
    const std::string title =
        ZqLang::T(906617, "Tutorial") + "  " + std::to_string(_step + 1) + "/" + std::to_string(StepCount);
    const std::string next = last ? ZqLang::T(906620, "Got it") : ZqLang::T(906618, "Next");
    const std::string skip = last ? std::string() : ZqLang::T(906619, "Skip");
    // The panel's buttons run copies of these, so a step may put the next one in its place.
    Hud.Show(title, ZqLang::T(step.Text, step.English), next, [this] { Next(); }, skip, [this] { Close(true); });
}

void ZqTouchTutorial::Next() {
    // The panel keeps a callback to this method, so a press may arrive after Close.
    if (_step < 0) return;
    if (Hud.Click) Hud.Click();
    if (_step == StepCount - 1) {
        Close(true);
        return;
    }
    ++_step;
    Build();
}

void ZqTouchTutorial::Close(bool done) {
    // Cleared before the Hide hook runs, so that a call back into Next finds the tutorial closed.
    _step = -1;
    _focus = {};
    if (_ring) _ring->SetActive(false);
    if (Hud.Hide) Hud.Hide();
    if (!done) return;
    Settings::Current().SetInt(Pref, 1);
    Settings::Current().Flush();
}

bool ZqTouchTutorial::RingShown() const {
    return _ring && _ring->ActiveSelf();
}

// Zero before the first Build; a hidden ring still reports its last place.
Vec2 ZqTouchTutorial::RingAt() const {
    return _ring ? _ring->Layout().Position : Vec2(0);
}

float ZqTouchTutorial::RingSide() const {
    return _ring ? _ring->Layout().SizeDelta.x : 0;
}

}  // namespace zq
