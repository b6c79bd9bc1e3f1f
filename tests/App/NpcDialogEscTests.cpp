// Esc and the NPC dialog of a login: one entry closes the dialog on the screen and ends the talk.
#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "Support/App/NpcTalkFixture.h"

namespace zq {
namespace {

TEST(NpcDialogEsc, OneEscClosesTheDialogAndEndsTheTalk) {
    NpcTalkFixture talk;
    NpcFeature& npc = talk.Npc();
    ASSERT_TRUE(talk.Talk());
    talk.Logins.App.Close.Track(0, 0);

    EXPECT_EQ(talk.Logins.App.Close.EscapeOne({}, {}, {}), "window npc");
    EXPECT_FALSE(talk.Hud.NpcDialog->DialogOpen());
    EXPECT_FALSE(npc.Talking) << "the talk ends with the dialog";
    EXPECT_EQ(talk.Logins.App.Close.EscapeOne({}, {}, {}), "") << "nothing else of the talk is left for Esc";
}

// A click on a near NPC selects him and opens his dialog in one frame: the dialog is the newer, so the first Esc closes
// it and the second drops his frame, in that order however the frame's tracking pass saw them come.
TEST(NpcDialogEsc, TheDialogOfANearNpcClosesBeforeHisFrameDrops) {
    NpcTalkFixture talk;
    ASSERT_TRUE(talk.Talk());
    constexpr uintptr_t Npc = 31;
    talk.Logins.App.Close.Track(0, Npc);
    bool selected = true;
    const auto cancel = [&selected] { return std::exchange(selected, false); };

    EXPECT_EQ(talk.Logins.App.Close.EscapeOne(cancel, {}, {}), "window npc");
    EXPECT_TRUE(selected) << "the first Esc drops the NPC's frame and leaves his dialog open";
    talk.Logins.App.Close.Track(0, Npc);
    EXPECT_EQ(talk.Logins.App.Close.EscapeOne(cancel, {}, {}), "target");
    EXPECT_FALSE(selected);
}

// The first recipes of a dialog (choices 28 to 31) close it once asked for; the later ones (38 to 43) keep it open.
TEST(NpcDialogRecipe, TheFirstRecipesCloseTheDialogAndTheLaterOnesKeepIt) {
    for (const auto& [code, closes] : {std::pair{28, true}, {31, true}, {38, false}, {43, false}}) {
        SCOPED_TRACE(code);
        NpcTalkFixture talk;
        ASSERT_TRUE(talk.Talk());
        talk.Npc().NpcMenu(talk.World().TryGet(ObjKind::Npc, 31), code);
        EXPECT_EQ(talk.Hud.NpcDialog->DialogOpen(), !closes);
        EXPECT_EQ(bool(talk.Npc().Talking), !closes);
    }
}

}  // namespace
}  // namespace zq
