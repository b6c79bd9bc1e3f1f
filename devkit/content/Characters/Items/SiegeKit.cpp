/*
 * Builds the siege kit as a rigid pack with one jointed node for both cannon. Pack and cannon are
 * sculpted as separate meshes, so that the clips can fold, unfold and kick the cannon node while
 * the pack stays still. One pivot ties together the axle, the barrels and the node that turns
 * them.
 */
#include "content/Characters/Items/SiegeKit.h"

#include <fmt/format.h>

#include "content/Characters/Paints.h"
#include "content/Toolkit/PaintedModel.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {
namespace {

/// The client gives deploying and releasing this long.
constexpr int UnfoldFrames = 79;
constexpr int AttackFrames = 24;
constexpr vec3 Pivot{0, 2.6f, -0.4f};

std::string KitName() {
    return fmt::format("COM_WEAPON_{}_001", SiegeKitKind);
}

Mesh SculptPack() {
    Sculptor s;
    s.With(Copper).Box({}, {3.8f, 4.2f, 2}, 0.4f);
    s.With(Aether).Ball({0, 0, -1}, {0.9f, 0.9f, 0.4f});
    s.With(Iron).Rod(Pivot - vec3(3.6f, 0, 0), Pivot + vec3(3.6f, 0, 0), 0.5f, 0.5f);
    return s.Take();
}

Mesh SculptCannon() {
    Sculptor s;
    for (const float side : BothSides) {
        const auto barrel = s.Place(Pivot + vec3(3.6f * side, 0, 0), {90, 0, 0});
        // The profile turns back inwards after the lip, from height 8 to 7.2, which hollows the
        // muzzle. Turned to face +Z, the lip lies 8 ahead of the pivot, where the fire nodes sit.
        s.With(Iron).Lathe({}, {{0, -2}, {1.2f, -1.3f}, {1.1f, 2}, {0.75f, 2.4f}, {0.7f, 7}, {1, 8}, {0, 7.2f}});
        s.With(Gold).Hoop(Above(2), 1.1f, 0.22f).Hoop(Above(7.9f), 0.95f, 0.2f);
    }
    return s.Take();
}

}  // namespace

std::string SiegeKitPath() {
    return fmt::format("Item/Siege/{}.glb", KitName());
}

Model MakeSiegeKit() {
    Model model = RigidModel("kit", SculptPack());
    model.HeldBy = {"Bip01 Spine1", {0, 0.2f, -2.5f}};
    const int cannon = model.Nodes.Add("cannon", 0, Pivot);
    model.Nodes.Add("fire1", cannon, Pivot + vec3(-3.6f, 0, 8));
    model.Nodes.Add("fire2", cannon, Pivot + vec3(3.6f, 0, 8));
    model.Surfaces.push_back({.Shape = SculptCannon(), .Node = cannon});

    const auto unfold = [cannon](float progress, Pose& pose) {
        pose[cannon].Scale = vec3(glm::mix(0.2f, 1.0f, Ease(0.1f, 0.5f, progress)));
        // The bounds run backwards: up to 0.45 the barrels stay turned by -100 degrees, pointing
        // up and slightly back, and by 0.9 they lie level. Growth ends at 0.5, so they are nearly
        // full size before they swing down.
        pose[cannon].Rotation = Turn({-100 * Ease(0.9f, 0.45f, progress), 0, 0});
    };
    const auto fold = [&](float progress, Pose& pose) { unfold(1 - progress, pose); };
    const auto recoil = [cannon](float progress, Pose& pose) {
        pose[cannon].Shift.z = -1.5f * Ease(0.15f, 0.28f, progress) * Ease(1, 0.3f, progress);
    };
    model.Clips = {SampleClip(KitName() + "_EQUIP", model.Nodes, UnfoldFrames, unfold),
                   SampleClip(KitName() + "_UNEQUIP", model.Nodes, UnfoldFrames, fold),
                   SampleClip(KitName() + "_ATTACK", model.Nodes, AttackFrames, recoil)};
    return model;
}

}  // namespace zq::content
