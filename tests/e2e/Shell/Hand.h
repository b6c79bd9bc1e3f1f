#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "Engine/Canvas/Element.h"
#include "Engine/Input/InputSystem.h"

namespace zq {

/// One player's hand on the mouse, a step a frame: moves, presses and releases queued by the test.
class Hand {
public:
    void Drag(std::function<const Element*()> from, std::function<const Element*()> to) {
        Steps.push_back([from](InputSystem& in) { return MoveTo(in, from()); });
        Steps.push_back([](InputSystem& in) { return in.PressMouse(0), true; });
        Steps.push_back([from, to](InputSystem& in) {
            const Element* a = from();
            const Element* b = to();
            if (!a || !b) return false;
            in.MoveMouse((a->ScreenRect().Center() + b->ScreenRect().Center()) / 2.0f);
            return true;
        });
        Steps.push_back([to](InputSystem& in) { return MoveTo(in, to()); });
        Steps.push_back([](InputSystem& in) { return in.ReleaseMouse(0), true; });
        Wait(2);
    }
    void Click(std::function<const Element*()> at, int button = 0, std::optional<Key> holding = std::nullopt) {
        Steps.push_back([at](InputSystem& in) { return MoveTo(in, at()); });
        Steps.push_back([button, holding](InputSystem& in) {
            if (holding) in.PressKey(*holding);
            in.PressMouse(button);
            return true;
        });
        Steps.push_back([button, holding](InputSystem& in) {
            in.ReleaseMouse(button);
            if (holding) in.ReleaseKey(*holding);
            return true;
        });
        Wait(2);
    }
    /// A quick click: the move, the press and the release all within one frame, as a fast hand gives them.
    void QuickClick(std::function<const Element*()> at) {
        Steps.push_back([at](InputSystem& in) {
            if (!MoveTo(in, at())) return false;
            in.PressMouse(0);
            in.ReleaseMouse(0);
            return true;
        });
        Wait(2);
    }
    /// Presses a key and lets it go on the next frame.
    void Tap(Key key) {
        Steps.push_back([key](InputSystem& in) { return in.PressKey(key), true; });
        Steps.push_back([key](InputSystem& in) { return in.ReleaseKey(key), true; });
        Wait(2);
    }
    /// Moves the pointer over a rect and leaves it there.
    void Hover(std::function<const Element*()> at) {
        Steps.push_back([at](InputSystem& in) { return MoveTo(in, at()); });
    }
    /// A press and release at a point that is asked for each frame until there is one, such as a character on the
    /// screen.
    void ClickPoint(std::function<std::optional<Vec2>()> at, std::optional<Key> holding = std::nullopt) {
        Steps.push_back([at, holding](InputSystem& in) {
            const std::optional<Vec2> point = at();
            if (point) in.MoveMouse(*point);
            if (point && holding) in.PressKey(*holding);
            return point.has_value();
        });
        Steps.push_back([](InputSystem& in) { return in.PressMouse(0), true; });
        Steps.push_back([holding](InputSystem& in) {
            in.ReleaseMouse(0);
            if (holding) in.ReleaseKey(*holding);
            return true;
        });
        Wait(2);
    }
    void Do(std::function<bool()> step) {
        Steps.push_back([step](InputSystem&) { return step(); });
    }
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i)
            Steps.push_back([](InputSystem&) { return true; });
    }
    /// Runs the next step; true once every step has run.
    bool Frame(InputSystem& in) {
        if (Steps.empty()) return true;
        if (Steps.front()(in)) Steps.pop_front();
        return Steps.empty();
    }

    /// Puts the steps that `queue` gives a fresh hand before those left, for a step that finds it must act again
    /// before it can pass (a press that came too late, say). That step then returns false, and runs again after them.
    void First(const std::function<void(Hand&)>& queue) {
        Hand more;
        queue(more);
        Steps.insert(Steps.begin(), more.Steps.begin(), more.Steps.end());
    }

    std::deque<std::function<bool(InputSystem&)>> Steps;

private:
    static bool MoveTo(InputSystem& in, const Element* at) {
        if (!at) return false;
        in.MoveMouse(at->ScreenRect().Center());
        return true;
    }
};

}  // namespace zq
