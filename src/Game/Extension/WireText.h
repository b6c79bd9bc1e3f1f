#pragma once

#include <string>

#include "Base/Bytes.h"

namespace zq {

/// The text of a zero-padded UTF-8 field of an extension message: malformed bytes vanish rather than show as
/// marks, and blanks at both ends are trimmed.
std::string FixedUtf8(ByteView field);

}  // namespace zq
