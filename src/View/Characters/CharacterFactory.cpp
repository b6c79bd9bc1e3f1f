/*
 * Chooses the model files a player is dressed in and joins the loaded pieces to one shared
 * skeleton. ShapeFiles turns part codes, face and hair into ten file names, falling back on the
 * race's default files where a table gives nothing that fits. BonesOf then maps the skeleton's
 * node names to nodes, and Dress and Attach use that map to bring worn meshes and carried items
 * onto its bones. The functions keep no state between calls, so the caller has to hold the bone
 * map and dress the body before it attaches items.
 */
#include "View/Characters/CharacterFactory.h"

#include <charconv>
#include <set>

#include "Base/Console.h"
#include "Engine/Render/Renderer.h"
#include "Game/Tables/ZqTables.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterRig.h"

namespace zq {

namespace {

// The slash before and the underscore after make the whole prefix match, so a prefix that merely
// begins or ends a longer one does not count. An empty file name never belongs.
bool BelongsTo(std::string_view file, std::string_view prefix) {
    return !file.empty() && file.find("/" + std::string(prefix) + "_") != std::string_view::npos;
}

std::string DefaultFile(std::string_view prefix, std::string_view part) {
    return "Character/Player/" + std::string(prefix) + "_DEFAULT_" + std::string(part) + "_000.glb";
}

// The raceSex value that ShapeFiles exempts from both hair rules: a helmet there neither falls
// back on the hair file nor gets it added underneath.
constexpr uint8_t Davadezi = 4;

}  // namespace

// Worn equipment wins slot by slot. An unworn slot from 0 to 4 takes its own four bits of
// baseShape below the race code: with raceSex 2 and baseShape 0x31, slot 0 becomes 0x21 (33) and
// slot 1 becomes 0x23 (35). Slots 5 to 7 have no base shape and stay Empty.
CharacterFactory::Parts CharacterFactory::OwnParts(uint8_t raceSex, const std::optional<Parts>& equip,
                                                   uint32_t baseShape) {
    Parts parts;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (equip && (*equip)[i] != Empty) {
            parts[i] = (*equip)[i];
        } else if (i < 5) {
            parts[i] = uint16_t((raceSex << 4) | ((baseShape >> (4 * i)) & 0xF));
        } else {
            parts[i] = Empty;
        }
    }
    return parts;
}

// Asks the race's own table entry first, then the general one, and accepts the result only if it
// carries the race's prefix. The result is never empty, because the default HELMET file stands in
// for a negative, too large or foreign hair index.
std::string CharacterFactory::HairGlb(uint8_t raceSex, std::string_view prefix, int hair) {
    if (hair >= 0 && hair < HairIndexEnd) {
        std::string_view file = ZqTables::PartGlbForRace(4, hair, raceSex);
        if (file.empty()) file = ZqTables::PartGlb(4, hair);
        if (BelongsTo(file, prefix)) return std::string(file);
    }
    return DefaultFile(prefix, "HELMET");
}

std::array<std::string, 10> CharacterFactory::ShapeFiles(uint8_t raceSex, const std::optional<Parts>& parts, int face,
                                                         int hair) {
    const std::string prefix(ZqTables::PlayerModel(raceSex).Prefix);
    const std::string h = HairGlb(raceSex, prefix, hair);
    std::array<std::string, 10> files;
    const auto indexOf = [&](size_t p) { return parts ? (*parts)[p] : Empty; };
    for (size_t p = 0; p < 8; ++p) {
        const uint16_t index = indexOf(p);
        const bool set = index != Empty;
        std::string& file = files[p];
        // A bare head shows the hair in the helmet slot. With a negative hair index this is
        // skipped and the slot ends as the default HELMET file.
        if (p == 4 && !set && hair >= 0) {
            file = h;
        } else if ((p == 5 || p == 6) && set) {
            file = ZqTables::PartGlb(int(p), index);
        } else if (p == 7 && set) {
            std::string_view cloak = ZqTables::CloakGlbForRace(index, raceSex);
            if (cloak.empty()) cloak = ZqTables::PartGlb(7, index);
            file = cloak;
            // A cloak named for another model keeps its tail and gets this race's prefix:
            // "Item/Armor/X_ARMOR_CLOAK_001.glb" becomes "Item/Armor/Y_ARMOR_CLOAK_001.glb" for
            // prefix Y.
            const size_t at = file.find("_ARMOR_CLOAK_");
            if (!BelongsTo(file, prefix) && at != std::string::npos) file = "Item/Armor/" + prefix + file.substr(at);
        } else if (p < 5 && set) {
            std::string_view own = ZqTables::PartGlbForRace(int(p), index, raceSex);
            if (own.empty()) own = ZqTables::PartGlb(int(p), index);
            if (BelongsTo(own, prefix)) file = own;
        }
        // Has to come before the default below, which would otherwise fill the slot first and put
        // the default HELMET file where the hair belongs.
        if (p == 4 && file.empty() && set && index >= HairIndexEnd && raceSex != Davadezi) file = h;
        if (p < 5 && file.empty()) file = DefaultFile(prefix, DefaultParts[p]);
    }
    const std::string_view faceFile = face >= 0 ? ZqTables::PartGlb(8, face) : std::string_view();
    files[8] = BelongsTo(faceFile, prefix) ? std::string(faceFile) : DefaultFile(prefix, "FACE");
    const uint16_t helmet = indexOf(4);
    // Hair under a real helmet goes into the extra tenth slot. The last test keeps the hair from
    // being loaded twice when slot 4 already fell back on it.
    if (helmet != Empty && helmet >= HairIndexEnd && raceSex != Davadezi && !files[4].empty() && files[4] != h)
        files[HairFile] = h;
    return files;
}

// When names repeat, the first node visited keeps the entry, so call this while the root holds
// only the skeleton.
std::map<std::string, NodeHandle> CharacterFactory::BonesOf(NodeHandle root) {
    std::map<std::string, NodeHandle> bones;
    root->Visit([&](Node& node) { bones.try_emplace(node.Name, NodeHandle(&node)); }, Search::All);
    return bones;
}

void CharacterFactory::TakeBones(SkinnedMeshRenderer& skin, const std::map<std::string, NodeHandle>& bones) {
    const auto boneOf = [&](const NodeHandle& bone) -> NodeHandle {
        if (!bone) return bone;
        const auto found = bones.find(bone->Name);
        // A bone whose name the skeleton lacks stays as it is, so the list keeps its length and
        // order, on which the mesh's bone indexes depend.
        return found == bones.end() ? bone : found->second;
    };
    for (NodeHandle& bone : skin.Bones)
        bone = boneOf(bone);
    skin.RootBone = boneOf(skin.RootBone);
}

void CharacterFactory::HangOnBones(NodeHandle part, const std::map<std::string, NodeHandle>& bones) {
    for (const Handle<MeshRenderer>& rigid : part->GetAllInChildren<MeshRenderer>(Search::All)) {
        NodeHandle node(&rigid->GetNode());
        // Climbs to the topmost node below the nearest parent named like a bone, so that a piece
        // moves with all its children. A second mesh in a piece already moved finds the skeleton's
        // own bone as parent and is left alone.
        while (node->Parent() && node->Parent() != part && !bones.contains(node->Parent()->Name))
            node = node->Parent();
        const NodeHandle parent = node->Parent();
        if (!parent || parent == part) continue;
        const auto bone = bones.find(parent->Name);
        if (bone != bones.end() && bone->second != parent) node->SetParent(bone->second, KeepPose::Local);
    }
}

// Skinned meshes go directly under the root, after which the part's own node holds nothing they
// need and the caller may destroy it.
void CharacterFactory::Dress(NodeHandle root, const std::map<std::string, NodeHandle>& bones, NodeHandle part) {
    for (const Handle<SkinnedMeshRenderer>& skin : part->GetAllInChildren<SkinnedMeshRenderer>(Search::All)) {
        TakeBones(*skin, bones);
        skin->GetNode().SetParent(root, KeepPose::World);
    }
    HangOnBones(part, bones);
}

// Root refers to the builder's own handle, so this object must be declared after that handle and
// thus be destroyed before it.
CharacterFactory::PartialModel::~PartialModel() {
    if (!Finished) ZqObj::Kill(Root);
}

// On a missing bone the item is destroyed, so the caller must not use it after false.
bool CharacterFactory::Attach(const std::map<std::string, NodeHandle>& bones, NodeHandle item,
                              const std::string& boneName) {
    const auto bone = bones.find(boneName);
    if (bone == bones.end()) {
        ZqObj::Kill(item);
        return false;
    }
    // The item is authored in the skeleton's bind space: find the bind pose of the bone in a skinned body part, so
    // the item lands where the bone held it at bind time, on every body that shares the skeleton.
    std::optional<Mat4> local;
    if (const NodeHandle parent = item->Parent()) {
        for (const Handle<SkinnedMeshRenderer>& skin : parent->GetAllInChildren<SkinnedMeshRenderer>(Search::All)) {
            if (!skin->SharedMesh) continue;
            const auto& binds = skin->SharedMesh->Data().BindPoses;
            for (size_t j = 0; j < skin->Bones.size() && j < binds.size(); ++j) {
                if (skin->Bones[j] != bone->second) continue;
                const Mat4 a = parent->WorldToLocal() * skin->GetNode().LocalToWorld();
                // The inverse of a leads from the parent's space to the mesh's, and the bind pose
                // from there to the bone's. The product therefore places an item authored in the
                // parent's space relative to the bone.
                local = binds[j] * glm::inverse(a);
                break;
            }
            if (local) break;
        }
    }
    item->SetParent(bone->second, KeepPose::Local);
    if (local) {
        const Mat4& m = *local;
        const Vec3 x(m[0]), y(m[1]), z(m[2]);
        const float sx = glm::length(x), sy = glm::length(y), sz = glm::length(z);
        // A collapsed or non-finite axis cannot be normalised into a rotation; the item then keeps
        // the local pose it had.
        if (sx > 1e-6f && sy > 1e-6f && sz > 1e-6f && std::isfinite(sx + sy + sz)) {
            // A rotation cannot hold a mirroring, so a negative determinant goes into the x scale.
            // Axes (-1,0,0), (0,1,0), (0,0,1) give no rotation and the scale (-1, 1, 1).
            const float det = glm::determinant(glm::mat3(m));
            item->SetLocalPose(Vec3(m[3]), LookRotation(z / sz, y / sy), {det < 0 ? -sx : sx, sy, sz});
        }
    }
    for (const Handle<Renderer>& renderer : item->GetAllInChildren<Renderer>(Search::All))
        renderer->Shadows = ShadowCasting::On;
    return true;
}

}  // namespace zq
