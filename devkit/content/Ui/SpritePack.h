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
    /// By group and frame, the sheet a frame is packed on. Frames of a named sheet share atlases of their own, so
    /// that a small window drawn apart from the rest of its pack sends only those to the device. Frames without a
    /// name, or past the end, go on the pack's main sheet.
    std::vector<std::vector<std::string>> Sheets;

    Image& Add(int group, Image frame);
    void SetSheet(int group, int frame, std::string sheet);
    const std::string& SheetOf(std::size_t group, std::size_t frame) const;
};

/// Packs the frames of each sheet into as few atlases as fit, the main sheet first, and writes the atlases and the
/// pack's description. Takes the pack, so that each frame's pixels go as soon as they are in their atlas.
void WriteSpritePack(Workshop& shop, Root root, SpritePack pack);

}  // namespace zq::content
