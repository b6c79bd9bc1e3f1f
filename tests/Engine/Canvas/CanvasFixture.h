#pragma once

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Input/InputSystem.h"

namespace zq {

/// A canvas system without an engine, on virtual devices, whose frames a test runs.
struct CanvasFixture {
    InputSystem Input;
    CanvasSystem Canvases{&Input};
    Canvas& Ui = Canvases.Create("Ui", 10);
    double Now = 0;

    explicit CanvasFixture(Vec2i screen = {800, 600}) { Canvases.SetScreenSize(screen); }

    void Frame() {
        Now += 1.0 / 60;
        Input.Settle();
        Canvases.Frame(Now);
    }
    /// A rect from the top-left corner of its parent, y down, as windows place them.
    static Element& TopLeft(Element& parent, std::string name, Vec2 at, Vec2 size) {
        Element& element = parent.Add(std::move(name));
        element.SetLayout(
            {.AnchorMin = {0, 1}, .AnchorMax = {0, 1}, .Pivot = {0, 1}, .Position = {at.x, -at.y}, .SizeDelta = size});
        return element;
    }
    void ClickAt(Vec2 pixels) {
        Input.MoveMouse(pixels);
        Input.PressMouse(0);
        Input.ReleaseMouse(0);
        Frame();
    }
};

}  // namespace zq
