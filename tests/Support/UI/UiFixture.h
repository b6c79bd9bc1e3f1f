#pragma once

#include <memory>
#include <string>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Support/Game/GameData.h"
#include "Support/TempDir.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// Writes sprite packs into an assets root of its own: an atlas picture and the JSON that cuts it.
class PackFolder {
public:
    TempDir Folder;
    Path Out = Folder / "out";

    /// An atlas of `size` pixels whose every pixel is `fill`, with a frame list per group: {x, y, w, h}.
    void WritePack(const std::string& name, Vec2i size, Color32 fill, const std::string& groups,
                   std::string_view root = "out", std::string_view folder = "SpriteImage", float scale = 1) const;
    /// The same, with pixels that differ so that cuts can be told apart: red grows with x, green with y.
    void WriteGradientPack(const std::string& name, Vec2i size, const std::string& groups) const;
};

/// A game folder, a canvas system on virtual devices, a skin on a pack folder and one UI, whose frames a test runs.
struct UiFixture {
    GameData Data;
    PackFolder Packs;
    InputSystem Input;
    CanvasSystem Canvases{&Input};
    std::unique_ptr<ZqUiSkin> Skin;
    std::unique_ptr<ZqUi> Ui;
    double Now = 0;
    /// The skin's packs; the pack folder's unless a game folder was given.
    Path SkinRoot;

    explicit UiFixture(Vec2i screen = {1280, 720});
    /// On a game folder's data, layouts and skin, such as the sample game's.
    UiFixture(Vec2i screen, const Path& game);
    ~UiFixture();

    /// Makes the skin and the UI again, after packs were written.
    void Remake();
    void Frame();
    /// Screen pixels of a point of the UI, from the top left, y down.
    Vec2 At(Vec2 topLeft) const;
    void ClickAt(Vec2 topLeft);
    /// Moves over the element's middle, presses and releases, a frame each, as a player's hand does.
    void Click(const Element* element);
    /// Presses at `from`, moves to `to` in steps, releases.
    void Drag(Vec2 from, Vec2 to, int steps = 8);
    /// Presses on the element's middle, moves past the press's slack and then `by` UI units further (y down), and
    /// releases: a drag counts from where it begins, so the element is dragged by `by` exactly.
    void Pull(const Element* element, Vec2 by);
};

}  // namespace zq
