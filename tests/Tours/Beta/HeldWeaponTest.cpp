#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"
#include "Tours/Beta/HeldWeapon.h"
#include "View/Characters/ZqHeldItemMark.h"

namespace zq {
namespace {

/// A player model as the factory builds it: a skeleton with a right hand, the body, and a knife whose piece the
/// case hangs where it wants.
class HeldWeaponTest : public testing::Test {
protected:
    HeldWeaponTest() {
        _model = _engine.GetScene().Create("Player zivoror_m");
        const NodeHandle spine = _model->CreateChild("Bip01 Spine1");
        _hand = spine->CreateChild("Bip01 R Hand");
        _finger = _hand->CreateChild("Bip01 R Finger0");
        _model->CreateChild("part0")->Add<MeshRenderer>(Primitives::Cube(), UnlitMaterial(Color::White));
        _part = _model->CreateChild("part6");
        _knife = _part->CreateChild("knife")->Add<MeshRenderer>(Primitives::Cube(), UnlitMaterial(Color::White));
        ZqHeldItemMark::Mark(_part, 6);
    }

    HeadlessEngine _engine;
    NodeHandle _model, _hand, _finger, _part;
    Handle<MeshRenderer> _knife;
};

TEST_F(HeldWeaponTest, OnlyADrawnPieceBelowAHandCounts) {
    // Left where the part was made, below the player node: the state that a check of the part's name let through.
    EXPECT_FALSE(HeldWeapon::Of(_model).InHand);
    EXPECT_EQ(HeldWeapon::Of(_model).Detail, "knife under no hand (part6)");

    _knife->GetNode().SetParent(_finger, KeepPose::Local);
    EXPECT_TRUE(HeldWeapon::Of(_model).InHand);
    EXPECT_EQ(HeldWeapon::Of(_model).Detail, "knife under Bip01 R Hand");

    // Kept off by the holster, or with its part switched off, it is in the hand but not drawn.
    _knife->ForcedOff = true;
    EXPECT_FALSE(HeldWeapon::Of(_model).InHand);
    EXPECT_EQ(HeldWeapon::Of(_model).Detail, "knife under Bip01 R Hand, not drawn");
    _knife->ForcedOff = false;
    _knife->GetNode().SetActive(false);
    EXPECT_FALSE(HeldWeapon::Of(_model).InHand);
}

TEST_F(HeldWeaponTest, TheShieldHandAndNoWeaponAreNoMainWeapon) {
    _knife->GetNode().Get<ZqHeldItemMark>()->Part = 5;
    _knife->GetNode().SetParent(_hand, KeepPose::Local);
    EXPECT_FALSE(HeldWeapon::Of(_model).InHand);
    EXPECT_EQ(HeldWeapon::Of(_model).Detail, "no weapon piece");
    EXPECT_FALSE(HeldWeapon::Of({}).InHand);
}

}  // namespace
}  // namespace zq
