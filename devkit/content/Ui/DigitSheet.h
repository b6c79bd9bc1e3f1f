#pragma once

#include "content/Toolkit/Image.h"
#include "content/Toolkit/Workshop.h"

namespace zq::content {

/// The damage digit sheet: bands of 20 x 32 digits in the colours of damage taken, dealt and seen, and the words
/// Miss and Block, 512 x 256.
Image DigitSheetPicture();
/// The same as a 16-bit A1R5G5B5 DDS file.
Bytes DigitSheetDds(const Image& picture);
/// "Effect/effectfont.dds" in the client data folder.
void WriteDigitSheet(Workshop& shop);

}  // namespace zq::content
