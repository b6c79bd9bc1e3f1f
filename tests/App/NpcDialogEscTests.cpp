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

}  // namespace
}  // namespace zq
