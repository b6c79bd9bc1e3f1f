#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Task.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// The map's HD pictures of models: reads their files ahead on the workers, loads them behind the frame budget,
/// swaps them into the materials of entity, sky and decor models, and puts the standard pictures back when the
/// map goes. Part of the map view; main thread only.
class MapHd {
public:
    /// Relative paths of map pictures, with the texture each will replace, if any.
    using HdList = std::vector<std::pair<std::string, TexturePtr>>;
    /// One swap that the unload undoes.
    struct Swap {
        std::weak_ptr<Material> Target;
        PropertyId Property;
        std::weak_ptr<Texture> Previous;
        TexturePtr Hd;
    };

    /// Swaps since the map was loaded.
    int HdTexturesApplied = 0;

    /// Loads what the list needs and is not loaded yet: the files are read ahead in one batch, and each picture
    /// is then made behind a break of the load budget.
    static Task<> UploadHd(HdList hd);
    /// Loads the HD pictures of the embedded images of a model made from `glbRel`.
    static Task<> PrefetchEntityHd(NodeHandle go, std::string glbRel);
    /// Swaps the HD pictures into every material of a model, remembering each swap; the swaps made.
    int ApplyHdTextures(Node& go, std::string_view glbRel);
    /// Swaps one texture property for its HD picture, when `relOf` names one for the texture's name.
    static int SwapHd(const MaterialPtr& m, PropertyId prop,
                      const std::function<std::optional<std::string>(std::string_view)>& relOf,
                      std::vector<Swap>* undo);
    /// Puts back the standard pictures of every swap whose material still shows the HD one.
    void UndoHdSwaps();

    size_t Recorded() const { return _hdSwaps.size(); }

private:
    std::vector<Swap> _hdSwaps;
};

}  // namespace zq
