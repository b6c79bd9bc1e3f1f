#pragma once

#include "Base/Bytes.h"
#include "content/Toolkit/Model.h"

namespace zq::content {

/// The model as a binary glTF 2.0 file.
Bytes EncodeGlb(const Model& model);

}  // namespace zq::content
