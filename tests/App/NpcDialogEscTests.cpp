// Esc and the NPC dialog of a login: one entry closes the dialog on the screen and ends the talk.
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
