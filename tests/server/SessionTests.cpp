/*
 * Drives whole sessions over a server started inside the test, from login through the lobby into
 * the world and out again. Each test starts its own server and connects one or more headless
 * clients, which send requests through their session and must then be pumped until the expected
 * state or answer arrives. The checks compare what the client was told with what the server holds,
 * in memory or in its state folder.
 */
#include <gtest/gtest.h>

#include "Platform/Files.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

TEST(ServerSession, RealSessionLogsInCreatesAndEntersTheWorld) {
    LocalServer server;
    HeadlessClient client(server);
    client.EnterWorld("ada", "secret", "Ada");

    EXPECT_EQ(client.Session.State, SessionState::InWorld);
    // Stops the test here if nothing is selected, since the next checks dereference the selection.
    ASSERT_TRUE(client.Session.Selected);
    EXPECT_EQ(client.Session.Selected->Name, "Ada");
    EXPECT_EQ(client.Session.Selected->Level, 1);
    // A new character starts in its race's headquarters, holding its weapon.
    EXPECT_EQ(client.Session.Base.MapIndex, 0);
    EXPECT_EQ(client.Session.Base.EquipTable[StarterKit::WeaponTable], StarterKit::WeaponTable);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();

    client.Session.Logout();
    client.PumpUntil(SessionState::Closed);
    // A logout closes without setting this flag; a client pushed out by another login ends in the
    // same Closed state with it set.
    EXPECT_FALSE(client.Session.ConnectionLost);
}

TEST(ServerSession, WrongPasswordIsRefusedAndTheStateHoldsNoPassword) {
    LocalServer server;
    {
        HeadlessClient first(server);
        first.EnterWorld("ada", "secret", "Ada");
        first.Session.Logout();
        first.PumpUntil(SessionState::Closed);
    }
    HeadlessClient wrong(server);
    wrong.LogIn("ada", "guess");
    EXPECT_EQ(wrong.Session.State, SessionState::Failed);
    EXPECT_EQ(wrong.Session.LoginRetCode, LoginFeature::WrongPasswordCode);

    // Two accounts with one password are stored with different salts, and neither in the clear.
    HeadlessClient other(server);
    // No step registers bob: his first login is accepted and leaves a second account behind.
    other.LogIn("bob", "secret");
    EXPECT_EQ(other.Session.State, SessionState::WorldSelect);
    server.Stop();
    EXPECT_EQ(server.StoredBytes().find("secret"), std::string::npos);
    SqlDatabase db(server.State / StateDatabase::FileName);
    // Both accounts use "secret", so a shared salt would give one digest and a count of 1 instead
    // of 2.
    EXPECT_EQ(db.Scalar("SELECT count(DISTINCT password_digest) FROM accounts"), 2);
    EXPECT_EQ(db.Scalar("SELECT count(DISTINCT password_salt) FROM accounts"), 2);
}

TEST(ServerSession, AccountInUseIsAskedAndPushingOutFreesIt) {
    LocalServer server;
    HeadlessClient holder(server);
    holder.EnterWorld("ada", "secret", "Ada");

    HeadlessClient second(server);
    second.LogIn("ada", "secret");
    ASSERT_TRUE(second.Session.AccountInUse);
    // Answering true closes both sessions, the asking one as well, so entering the world
    // afterwards takes a fresh login by a third client.
    second.Session.AnswerAccountInUse(true);
    second.PumpUntil(SessionState::Closed);
    EXPECT_EQ(second.Session.PushCloseResult, 0);
    holder.PumpUntil(SessionState::Closed);
    EXPECT_TRUE(holder.Session.ConnectionLost);

    HeadlessClient third(server);
    third.EnterWorld("ada", "secret", "Ada");
    EXPECT_EQ(third.Session.State, SessionState::InWorld);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST(ServerSession, LobbyCreatesDeletesAndRefusesTakenNames) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "secret", "Ada");
    ada.Session.Logout();
    ada.PumpUntil(SessionState::Closed);

    HeadlessClient bob(server);
    bob.LogIn("bob", "pw");
    bob.Session.SelectWorld(0);
    bob.PumpUntil(SessionState::CharSelect);
    // The name belongs to a character of another account, so the refusal shows that names are
    // unique across accounts; slot 1 must stay empty.
    bob.Session.CreateCharacter(1, "Ada", 0, "BWB0", 0);
    bob.PumpUntil(SessionState::CharSelect);
    EXPECT_EQ(bob.Session.LastResultCode, LobbyFeature::NameTakenCode);
    EXPECT_FALSE(bob.Session.Characters[1]);

    bob.Session.CreateCharacter(1, "Bob", 2, "CWB0", 3);
    bob.PumpUntil([&] { return bob.Session.Characters[1].has_value(); }, "the new character");
    bob.Session.DeleteCharacter(1);
    bob.PumpUntil([&] { return !bob.Session.Characters[1].has_value(); }, "the deletion");
    EXPECT_EQ(bob.Session.LastResultCode, 0);
    // The client's slot is empty by now; this asks the server's own account record too.
    const bool stored = server.With([](ServerContext& context, ServerFeatures&) {
        return context.Accounts.Find("bob")->Characters[1].has_value();
    });
    EXPECT_FALSE(stored);
}

TEST(ServerSession, CharactersSurviveARestartOfTheServer) {
    // Declared before both servers so that the folder outlives them and the second one starts from
    // the state the first one left.
    TempDir folder;
    uint32_t serial = 0;
    {
        LocalServer server(folder.Root());
        HeadlessClient client(server);
        client.EnterWorld("ada", "secret", "Ada", 4);
        serial = client.Session.AvatarSerial;
        // Stopping without a logout, as a killed server would be stopped.
    }
    LocalServer again(folder.Root());
    HeadlessClient client(again);
    // The account already has a character, so "Other" is not used and Ada comes back with the same
    // serial.
    client.EnterWorld("ada", "secret", "Other");
    EXPECT_EQ(client.Session.Selected->Name, "Ada");
    EXPECT_EQ(client.Session.AvatarSerial, serial);
    // Race-sex 4 belongs to the third race, whose town is map 3.
    EXPECT_EQ(client.Session.Base.MapIndex, 3);

    HeadlessClient wrong(again);
    wrong.LogIn("ada", "guess");
    EXPECT_EQ(wrong.Session.LoginRetCode, LoginFeature::WrongPasswordCode);
}

}  // namespace
}  // namespace zq
