#pragma once

#include <string>
#include <vector>

#include "content/Toolkit/Image.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// The pictures of one sprite pack, by group and frame, before they are packed into atlases.
struct SpritePack {
    std::string Name;  ///< Below "SpriteImage/", without an extension, such as "common" or "Loading/001".
    float Scale = 1;   ///< Pixels per interface unit.
    std::string Folder = "SpriteImage";
    std::vector<std::vector<Image>> Groups;

    Image& Add(int group, Image frame);
};

/// Packs the frames into as few atlases as fit, and writes the atlases and the pack's description. Takes the pack, so
/// that each frame's pixels go as soon as they are in their atlas.
void WriteSpritePack(Workshop& shop, Root root, SpritePack pack);

}  // namespace zq::content
