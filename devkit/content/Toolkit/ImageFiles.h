#pragma once

#include "Base/Bytes.h"
#include "content/Toolkit/Image.h"

namespace zq::content {

/// Drops the alpha channel of a picture that is opaque all over.
Bytes EncodePng(const Image& image);

enum class BlockFormat {
    Bc1,  ///< Colour.
    Bc3,  ///< Colour and alpha.
    Bc5,  ///< Red and green, for normals.
};

/// A DDS file with every mip level, for desktops.
Bytes EncodeDds(const Image& image, BlockFormat format);

/// An ASTC file of 4x4 blocks with every mip level, for phones.
Bytes EncodeAstc(const Image& image);

}  // namespace zq::content
