#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// The frame, text buttons and page board of the NPC-service windows that are built in code rather than from a
/// layout: every element stands where its window says. The kit holds nothing but its palette; a window keeps the
/// rect it was given and any page board it asked for.
namespace ZqNpcWindowKit {

inline constexpr Color TitleColor = Color::FromBytes(0xC7, 0xBD, 0xB6, 255);
inline constexpr Color ButtonText = ZqPager::ButtonText;
inline constexpr Color Fill = Color::FromBytes(0x22, 0x26, 0x28, 216);
inline constexpr Color Border = Color::FromBytes(0x6A, 0x6E, 0x72, 255);
inline constexpr Color GreyText = {0.55f, 0.55f, 0.55f, 1};

inline constexpr ZqSpriteRef TitleBar{1, 4, 0};
inline constexpr float TitleW = 217, TitleH = 22, TitlePx = 12;
inline constexpr int ButtonPack = 1, ButtonGroup = 1;
inline constexpr int ShowSound = 273000, HideSound = 273001, PressSound = 273002;

using Pager = ZqPager;

struct WindowArgs {
    /// The window class, such as "CGUIPvPRewardWindow": the rect's name.
    std::string_view Name;
    /// An invalid reference draws a plain box.
    ZqSpriteRef Back = ZqSpriteRef::Invalid();
    /// A numbered game text; below 1 the title is empty.
    int32_t TitleText = 0;
    /// Unset: no close button.
    std::function<void()> Close;
    float X = 0, Y = 0, W = 0, H = 0;
    /// The top of the title bar.
    float BarY = 0;
    bool Help = false;
};

/// The board image of a window at its top-left corner: it catches the pointer, and shows `missing` where the skin
/// has no sprite.
Element& Board(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float w, float h, Color missing);
/// The window's rect under `root`, hidden and kept on the screen; `title` receives the title label.
Element& Window(ZqUi& ui, Element& root, const WindowArgs& args, Label** title = nullptr);
/// A text button of the skin's group (1, 1) with the label centred.
Element& Button(ZqUi& ui, Element& parent, float x, float y, std::string_view label, std::function<void()> click,
                float w, float h);
/// Switches a text button on or off with the sprite (1, 1, normal) or (1, 1, disabled); a button that is off never
/// acts, even when its disabled sprite is drawn at full alpha.
void Enable(ZqUi& ui, Element* button, bool on, int normal, int disabled);
/// The width, rounded up, that a 12 px text takes: for placing headers by their translated texts.
float TextWidth(ZqUi& ui, Element& parent, std::string_view text);
/// A page board 187 x 18 with its top-left corner at (x, y).
std::unique_ptr<Pager> PageBoard(ZqUi& ui, Element& parent, float x, float y, std::function<void(int)> go);

/// Shows the window in front of its siblings, with the opening sound even when it was shown already.
void Show(Element* window);
/// Hides a shown window with the closing sound; a hidden one stays silent.
void Hide(Element* window);
bool IsOpen(const Element* window);
void Kill(Element* object);

}  // namespace ZqNpcWindowKit

}  // namespace zq
