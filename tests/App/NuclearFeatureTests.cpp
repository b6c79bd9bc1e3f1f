// The nuclear strike of a login: its marks on the big map, and the leader's picking of a drop point with its
// confirmation box.
#include <gtest/gtest.h>

#include "App/Features/NuclearFeature.h"
#include "Base/Bytes.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/GameData.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

/// Bit 16 of the own state flags: the race's leader, who may drop the race's bomb of class 0.
constexpr uint64_t LeaderFlag = uint64_t(1) << 16;

// Adds to a login with a HUD what the strike needs: its texts, ways to feed in records and a
// builder for the drop position.
class NuclearFeatureTest : public HudLoginTestWith<GameData> {
protected:
    // The three lines are the prompt when picking starts, the note when it is cancelled and the
    // question in the confirmation box.
    NuclearFeatureTest() {
        Platform.Write("texts.json",
                       R"({"3303": "Choose the drop point", "3098": "Picking cancelled", "3136": "Drop it here?"})");
    }

    NuclearFeature& Nuke() { return Logins.Feature<NuclearFeature>(); }
    bool Route(ZqOp op, const Bytes& body) { return Logins.App.Router.Route(op, ByteView(body.data(), body.size())); }
    const std::string& LastLine() { return Logins.Login().Combat.System.back(); }
    // Builds 17 bytes: a number left at 0, the three coordinates and, last, the class under which
    // the map keeps the mark.
    static Bytes OwnPosition(int cls, glm::vec3 at) {
        ByteWriter out;
        out.U32(0).F32(at.x).F32(at.y).F32(at.z).U8(static_cast<uint8_t>(cls));
        return out.Take();
    }
};

TEST_F(NuclearFeatureTest, TheOwnDropPositionMarksTheBigMapUntilTheStrikeIsOver) {
    const glm::vec3 at{1200, 40, -800};
    ASSERT_TRUE(Route({60, 3}, OwnPosition(1, at)));
    // A reference to the live marks, so the checks after later records see them change.
    const auto& marks = Hud.Notices->NukeMarks();
    ASSERT_EQ(marks.count(1), 1u);
    EXPECT_EQ(marks.at(1), at);
    EXPECT_EQ(Nuke().NukePackets, 1);

    // Another race's strike over leaves the own mark; the own one removes it.
    Route({60, 8}, Bytes{1, 1});
    EXPECT_EQ(marks.count(1), 1u);
    // The first byte is the race and the second the class. Race 0 is the player's own here, so the
    // mark of class 1 goes.
    Route({60, 8}, Bytes{0, 1});
    EXPECT_TRUE(marks.empty());
    EXPECT_FALSE(Route({60, 1}, Bytes{0, 0})) << "a request's number has no rule to receive it by";
}

TEST_F(NuclearFeatureTest, TheLeaderPicksConfirmsOrCancelsWithEsc) {
    // Set before the record arrives, as picking is offered to the race's leader.
    Logins.Login().Model.SelfStateFlag = LeaderFlag;
    Route({60, 0}, Bytes{0});
    EXPECT_TRUE(Nuke().Nuke.Picking);
    EXPECT_TRUE(Nuke().PickerShown());
    EXPECT_TRUE(Nuke().MarkerSoundOn());
    EXPECT_EQ(LastLine(), "Choose the drop point");
    EXPECT_TRUE(Logins.App.Commands.Run(Command::NukeEscape));
    EXPECT_FALSE(Nuke().PickerShown());
    EXPECT_FALSE(Nuke().MarkerSoundOn()) << "the loop stops with the last marker and the picker";
    EXPECT_EQ(LastLine(), "Picking cancelled");
    EXPECT_FALSE(Logins.App.Commands.Run(Command::NukeEscape)) << "nothing to cancel: Esc goes on";

    // Cancelling left nothing behind, so a new record starts the picking afresh.
    Route({60, 0}, Bytes{0});
    ASSERT_TRUE(Nuke().Nuke.Click(glm::vec3{300, 0, 300}));
    // The click only settles the point; the box is expected once this has run.
    Nuke().ApplyNuke();
    ASSERT_TRUE(Nuke().ConfirmOpen());
    ASSERT_TRUE(ZqUiKit::LastMessage);
    EXPECT_EQ(ZqUiKit::LastMessage->Text, "Drop it here?");
    ZqUiKit::LastMessage->PressOk();
    EXPECT_TRUE(Nuke().Nuke.DropSent) << "OK asks for the drop once";
}

TEST_F(NuclearFeatureTest, TheConfirmationGoesWithItsLogin) {
    Logins.Login().Model.SelfStateFlag = LeaderFlag;
    Route({60, 0}, Bytes{0});
    Nuke().Nuke.Click(glm::vec3{300, 0, 300});
    Nuke().ApplyNuke();
    ASSERT_TRUE(Nuke().ConfirmOpen());
    // Held here so that the box can still be examined and pressed after its login is gone.
    const std::shared_ptr<ZqUiKit::MessageBox> box = ZqUiKit::LastMessage;
    Logins.NewLogin();
    Logins.NewLogin();
    EXPECT_FALSE(box->Open()) << "no OK may reach the login that has gone";
    box->PressOk();
    // Nuke() finds the feature of the newest login, so this shows that the press on the old box
    // didn't carry over to it.
    EXPECT_FALSE(Nuke().Nuke.DropSent);
}

}  // namespace
}  // namespace zq
