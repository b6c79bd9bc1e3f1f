#pragma once

#include "content/Maps/Theme.h"
#include "content/Toolkit/Image.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// How many numbered pictures the loading screen chooses from.
constexpr std::size_t LoadingPictures = 125;

/// The loading screen's pictures (the lobby's, one a home map and the numbered ones for any map), its dissolve
/// mask, and the title logo of the login screen.
void WritePictures(Workshop& shop);

/// A landscape of the theme's colours, 1024 x 576: hills under a sky, with trees and the roofs of a town.
Image Landscape(const Theme& theme, uint32_t seed);

/// An uncompressed 32-bit picture in the TGA format, top row first.
Bytes EncodeTga(const Image& image);

}  // namespace zq::content
