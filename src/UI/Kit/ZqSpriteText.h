#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "Engine/Canvas/Sprite.h"
#include "Platform/Files.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// Text-free pictures for the skin frames that have words painted in, so that the words can be drawn as translated
/// labels over them. Static for the run; main thread only.
namespace ZqSpriteText {

inline constexpr std::array<std::tuple<std::string_view, int, int>, 7> Cleaned = {{
    {"login", 0, 1},
    {"login", 0, 2},
    {"login", 0, 3},
    {"login", 0, 4},
    {"login", 0, 5},
    {"login", 0, 6},
    {"login", 0, 7},
}};

/// "lang/sprites" of the game-data folder.
Path Dir();
/// The replacement of a listed frame, spanning `width` units; none for another frame or a missing file.
SpritePtr Override(std::string_view pack, int group, int frame, bool hd, float width, float height = 0);
/// A caption over a replacement picture, with a drop shadow.
zq::Label& Label(ZqUi& ui, Element& parent, std::string_view text, float x, float y, float w, float h,
                 TextAnchor alignment, Color color);
/// Lets the skins ask for replacements.
void Install();
/// Forgets what was loaded.
void Clear();

}  // namespace ZqSpriteText

}  // namespace zq
