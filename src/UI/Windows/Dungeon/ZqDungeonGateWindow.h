#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "Base/Hook.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Geometry.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class ZqIconCell;

/// The dungeon gate at its NPC: one slot for the key item and the button that asks for a dark hole. It shows what its
/// feature tells it and answers with the functions of `Requests`. Owned by the dungeon feature, made on first use.
class ZqDungeonGateWindow {
public:
    static constexpr Vec2 Size{228, 270};
    static constexpr float RightInset = 471;
    static constexpr ZqSpriteRef Background{17, 1, 0};
    static constexpr ZqSpriteRef SlotPicture{17, 1, 4};
    static constexpr Rect SlotRect{81, 102, 66, 66};
    static constexpr int TextTitle = 2557;
    static constexpr int TextOpen = 2558;
    /// The way to use the gate, a text of the game's language over the slot.
    static constexpr int TextHint = 907963;
    static constexpr std::string_view HintEnglish =
        "Drag a key from your bag onto the slot below, then open the dark hole.";
    static constexpr Rect HintRect{14, 40, 200, 52};
    static constexpr int ClickSound = 273002;

    struct Requests {
        /// A press or drop on the window: takes the item on the cursor as the key.
        Hook<void()> DropHeld;
        Hook<bool()> Holding;
        /// A press on the slot with nothing held empties it.
        Hook<void()> ClearKey;
        Hook<void()> Open;
        Hook<void()> Close;
    };

    ZqDungeonGateWindow(ZqUi& ui, Element& parent, Requests requests);
    ~ZqDungeonGateWindow();
    ZqDungeonGateWindow(const ZqDungeonGateWindow&) = delete;
    ZqDungeonGateWindow& operator=(const ZqDungeonGateWindow&) = delete;

    /// Shows it at the right of the screen, at the top.
    void Show();
    void Hide();
    bool Visible() const { return _frame->Visible(); }
    /// The key's icon, none for an empty slot, and its amount (nothing below 2).
    void SetKey(const SpritePtr& icon, int64_t amount);

    ZqUiWindow& Frame() const { return *_frame; }
    Element& KeySlot() const { return *_slot; }
    Element& OpenButton() const { return *_button; }
    const Label& Hint() const { return *_hint; }
    const ZqIconCell& Key() const { return *_key; }
    int Shown = 0;

private:
    void PressSlot();

    ZqUi& _ui;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _frame;
    Element* _slot = nullptr;
    Element* _button = nullptr;
    Label* _hint = nullptr;
    std::unique_ptr<ZqIconCell> _key;
};

}  // namespace zq
