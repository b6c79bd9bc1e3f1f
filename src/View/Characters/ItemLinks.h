#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Scene/Node.h"

namespace zq {

/// Where a node of a held item's file goes on the skeleton, as the file's extras tell.
struct ItemLink {
    std::string Node;
    std::string Bone;
    /// Translation, rotation (x, y, z, w) and scale, in the file's right-handed axes.
    std::optional<std::array<float, 10>> Local;
};

/// The nodes of an item that were moved onto skeleton bones, and so are no longer below the item.
class ZqItemNodes final : public Component {
public:
    std::vector<NodeHandle> Moved;

    static void Register(NodeHandle item, NodeHandle node);
    /// The moved nodes still alive and not below the item, then the item itself.
    static std::vector<NodeHandle> Roots(NodeHandle item);
};

namespace ZqItemLinks {

/// The largest description chunk read from an item file; a larger length is taken as a broken file.
inline constexpr uint32_t MaxJsonChunk = 16u << 20;

/// The links of an item file, read once per path, failures included.
const std::vector<ItemLink>& Of(const std::string& file);
/// Moves the linked nodes of the item onto their bones; false when the file has no usable link.
bool AttachLinked(const std::map<std::string, NodeHandle>& bones, NodeHandle item, const std::string& file);

}  // namespace ZqItemLinks
}  // namespace zq
