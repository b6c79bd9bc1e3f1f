#include <gtest/gtest.h>

#include "Support/server/LocalServer.h"

namespace zq {
namespace {

TEST(ServerSession, RealSessionLogsInCreatesAndEntersTheWorld) {
    LocalServer server;
    HeadlessClient client(server);
    client.EnterWorld("ada", "secret", "Ada");

    EXPECT_EQ(client.Session.State, SessionState::InWorld);
    ASSERT_TRUE(client.Session.Selected);
    EXPECT_EQ(client.Session.Selected->Name, "Ada");
    EXPECT_EQ(client.Session.Selected->Level, 1);
    // A new character starts in its race's headquarters, holding its weapon.
    EXPECT_EQ(client.Session.Base.MapIndex, 0);
    EXPECT_EQ(client.Session.Base.EquipTable[StarterKit::WeaponTable], StarterKit::WeaponTable);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
