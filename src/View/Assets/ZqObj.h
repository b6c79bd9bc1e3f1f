#pragma once

#include <memory>
#include <vector>

#include "Engine/Render/Resource.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// Keeps meshes, materials and textures that were made for one scene object alive exactly as long as it.
class ZqOwnedAssets final : public Component {
public:
    std::vector<std::shared_ptr<const Resource>> Assets;

    void OnDestroy() override { Assets.clear(); }
    std::unique_ptr<Component> Copy() const override { return std::make_unique<ZqOwnedAssets>(*this); }
};

/// The one way the client destroys what it made at run time.
namespace ZqObj {

/// Destroys a node at the end of the frame; nothing for none or one already destroyed.
void Kill(NodeHandle node);

/// Ties `asset` to `owner`'s life and gives it back.
template <class T>
std::shared_ptr<T> Own(NodeHandle owner, std::shared_ptr<T> asset) {
    if (!owner || !asset) return asset;
    owner->GetOrAdd<ZqOwnedAssets>()->Assets.push_back(asset);
    return asset;
}

}  // namespace ZqObj
}  // namespace zq
