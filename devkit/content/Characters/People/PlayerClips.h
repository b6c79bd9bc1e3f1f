#pragma once

#include <string>
#include <vector>

#include "content/Characters/People/Body.h"
#include "content/Characters/People/Motions.h"

namespace zq::content {

/// A motion under the name by which the client asks for it, less the body's prefix.
struct NamedMotion {
    std::string Name;
    Motion Moves;
};

/// Clips that are needed together, and so share a file.
struct ClipGroup {
    std::string Name;  ///< For combat clips, the weapon kind.
    std::vector<NamedMotion> Motions;
};

/// Every clip of a player. The first group holds the clips of peace and begins with standing still.
std::vector<ClipGroup> PlayerClipGroups(const MotionBook& book);

Clip Perform(const Motion& motion, std::string name, const Skeleton& skeleton);

}  // namespace zq::content
