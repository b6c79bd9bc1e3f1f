#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Core/Color.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"
#include "View/Assets/ZqClipLibrary.h"

namespace zq {

class Animation;
class CharacterRig;
class GltfCache;
class SkinnedMeshRenderer;

/// Builds the scene models of characters from their model files through the model cache: players from a skeleton
/// and dressed parts, monsters and NPCs from one file, each with a `CharacterRig` that knows its clip names. One per
/// world view. Main thread only; its tasks give none when their parent dies meanwhile.
class CharacterFactory {
public:
    static constexpr uint16_t Empty = 0xFFFF;
    static constexpr int HairIndexEnd = 80;
    static constexpr int HairFile = 9;
    static constexpr std::array<std::string_view, 5> DefaultParts = {"UPPER", "LOWER", "GLOVES", "SHOES", "HELMET"};
    using Parts = std::array<uint16_t, 8>;
    /// (exact name, keywords) -> a clip name.
    using ClipFinder = std::function<std::optional<std::string>(const std::string&, const std::vector<std::string>&)>;

    ZqClipLibrary Clips;
    int Built = 0;

    explicit CharacterFactory(GltfCache& cache) : Clips(cache), _cache(cache) {}

    // Player codes and files.
    static Parts OwnParts(uint8_t raceSex, const std::optional<Parts>& equip, uint32_t baseShape);
    static int ShapeFace(uint8_t raceSex, uint32_t baseShape) { return (raceSex << 4) | ((baseShape >> 20) & 0xF); }
    static int ShapeHair(uint8_t raceSex, uint32_t baseShape) { return (raceSex << 4) | ((baseShape >> 16) & 0xF); }
    static std::string HairGlb(uint8_t raceSex, std::string_view prefix, int hair);
    static std::array<std::string, 10> ShapeFiles(uint8_t raceSex, const std::optional<Parts>& parts, int face,
                                                  int hair);

    // Clip names.
    static void AssignPlayerClips(CharacterRig& rig, const std::string& prefix, const std::string& kind,
                                  const ClipFinder& find);
    static std::optional<std::vector<std::string>> Variants(const std::optional<std::string>& clip,
                                                            const ClipFinder& find);
    static std::vector<std::string> SpawnClips(const CharacterRig& rig);
    static std::optional<std::string> FindClip(const Animation* anim, const std::string& exact,
                                               const std::vector<std::string>& keywords);
    static std::vector<std::string> FindAll(const Animation* anim, std::string_view keyword);
    /// The first clip whose name holds every one of `words`, letter case aside.
    static std::optional<std::string> FindWithAll(const Animation* anim, const std::vector<std::string>& words);

    // Dressing.
    static std::map<std::string, NodeHandle> BonesOf(NodeHandle root);
    static void Dress(NodeHandle root, const std::map<std::string, NodeHandle>& bones, NodeHandle part);
    /// Hangs the rigid meshes of a part from the skeleton's bones of the names their parents have in the part.
    static void HangOnBones(NodeHandle part, const std::map<std::string, NodeHandle>& bones);
    /// Points a skinned mesh at the skeleton's bones of the same names.
    static void TakeBones(SkinnedMeshRenderer& skin, const std::map<std::string, NodeHandle>& bones);
    static bool Attach(const std::map<std::string, NodeHandle>& bones, NodeHandle item, const std::string& bone);

    // Builders; each gives the model root or none.
    Task<NodeHandle> CreatePlayer(uint8_t raceSex, NodeHandle parent, std::optional<Parts> parts, int face, int hair);
    Task<NodeHandle> CreateMonster(int recIndex, NodeHandle parent);
    Task<NodeHandle> CreateNpc(int storeIndex, NodeHandle parent);
    Task<NodeHandle> CreateAnimus(int kind, int level, NodeHandle parent);
    /// A battle unit of 6 part indexes (head, upper, lower, arms, shoulder, back; 255 for none).
    Task<NodeHandle> CreateUnit(std::vector<uint8_t> parts, NodeHandle parent, bool shoulder, bool parked);
    GltfCache& Cache() const { return _cache; }

    /// A rig on a model root, playing the root's animation component.
    static CharacterRig& AddRig(NodeHandle root);

    /// The clip number of a unit's weapon part; -1 for none.
    static int UnitClipNo(std::span<const uint8_t> parts, int part);
    /// A unit rig's clips for the weapon in use.
    static void SelectUnitWeapon(CharacterRig& rig, bool shoulder);

    /// Destroys a model under construction unless the build reached its end: a build that throws or is stopped
    /// half way leaves no half-dressed model behind.
    struct PartialModel {
        NodeHandle& Root;
        bool Finished = false;
        ~PartialModel();
    };

    /// A capsule named "Placeholder" standing on the parent's origin, without a collider.
    static NodeHandle Placeholder(NodeHandle parent, Color color, float height);
    static MaterialPtr PlaceholderMaterial(Color color);

private:
    Task<NodeHandle> CreateSingle(std::string glb, std::string name, NodeHandle parent, bool monster,
                                  uint16_t recIndex = 0);

    GltfCache& _cache;
};

}  // namespace zq
