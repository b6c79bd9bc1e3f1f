#pragma once

#include <optional>
#include <string_view>

#include "Base/Bytes.h"

namespace zq {

/// Files compiled into the program, for what must show before any content is there, such as the launcher's
/// backdrop. The build registers every file below a `Resources` folder of a layer under its path from that folder,
/// without the extension ("ZqBoot/backdrop" for `Resources/ZqBoot/backdrop.png`).
namespace BuiltIn {

/// The bytes of a resource, which live as long as the program; nothing when this build has none of that name.
std::optional<ByteView> Find(std::string_view name);

}  // namespace BuiltIn

/// Makes a file known to `BuiltIn::Find`. The build writes one of these for every resource.
struct BuiltInFile {
    BuiltInFile(std::string_view name, ByteView bytes);
};

}  // namespace zq
