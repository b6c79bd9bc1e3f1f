/*
 * Runs one controller through a row of logins and checks that state kept by the features, the
 * input, the map and the screen belongs to the login or map entry that made it. A test hands
 * TenLogins two steps: the first looks for remains of the previous login, the second leaves
 * something behind for the next one to find. Packets, entities and key presses are fed in
 * directly, and only the refused logins use a real socket. The helpers fetch the model and the
 * features from the controller on each call, because NewSession replaces them.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/NoticeFeature.h"
#include "App/Features/ServerMenuFeature.h"
#include "App/Play/AuraTicks.h"
#include "App/Play/AvatarObstacles.h"
#include "App/Play/DeathSounds.h"
#include "App/Play/EffectHooks.h"
#include "App/Play/PointerInput.h"
#include "App/Play/ViewOptions.h"
#include "App/Session/WorldEntry.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Bytes.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Keys/ZqKeyMap.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Input/ZqInput.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// A started controller with a world view and no server, through ten logins in a row: the fourth and the eighth try
/// a port that refuses them, the others each enter a map. What one login leaves behind must be out of reach in every
/// later one, and each login's world must still be heard.
class LoginScopeTest : public ::testing::Test {
protected:
    static constexpr int Logins = 10;
    // Counted from 0, so 3 and 7 are the fourth and the eighth login; 0 has to succeed, since the
    // first check of remains needs a login before it.
    static bool Fails(int login) { return login == 3 || login == 7; }

    // The input devices are handed over before Start. Model loading is switched off afterwards,
    // because the world view belongs to the started controller; entities still get a view, which
    // several tests look up.
    LoginScopeTest() {
        _app.App.Devices = &_input;
        _app.Start();
        _app.Entry.World()->SetLoadModels(false);
    }

    /// Runs the ten logins. In every login that enters a map, `fresh` looks for what the last one left, and `use`
    /// then leaves something of this one.
    void TenLogins(const std::function<void(int)>& fresh, const std::function<void(int)>& use) {
        for (int login = 0; login < Logins; ++login) {
            // The first login uses the session that the controller started with; later ones
            // replace it, also after a refusal.
            if (login > 0) _app.Entry.NewSession();
            if (Fails(login)) {
                FailLogin();
                continue;
            }
            EnterMap();
            // After a refused login this looks for what the last login in a map left, so remains
            // must not survive the failed try in between either.
            if (login > 0) fresh(login);
            use(login);
        }
    }

    void FailLogin() {
        // Stays in scope until the wait is over, so the port keeps refusing for as long as the
        // login tries it.
        ClosedPort refusing;
        _app.App.Config.Host = "127.0.0.1";
        _app.App.Config.Port = refusing.Port();
        _app.App.Config.Account = "erin";
        _app.Entry.BeginLogin();
        // The refusal comes from the system in real time, while the controller takes notice of it
        // in its frames, so frames are run until the session reports its end.
        ASSERT_TRUE(Eventually([&] {
            _now += 1.0 / 60;
            _app.Frame(1.0 / 60, 1.0 / 60, _now);
            return _app.Session()->HasEnded();
        }));
        // A failed ASSERT leaves only this helper and not the test that called it. The count is
        // then short, which the tests comparing it with 2 notice.
        ++_failed;
    }

    void EnterMap() {
        // The mover's send function accepts whatever it is given, so movement works without a
        // connection. The mover is set before the map is replaced, and again when a test enters a
        // second map in the same login.
        _app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        _app.ReplaceMap({0, 0, 0}, 0);
    }

    // Reports an arrival to the current login's model as the server's message would, then returns
    // the entity that the model made of it. The reference is empty if it made none, which callers
    // assert on.
    EntityRef Appear(ObjKind kind, uint32_t serial, float x = 10, float z = 10) {
        Model().OnAppear({.Kind = kind, .Index = 3, .Serial = serial, .X = x, .Z = z, .Arriving = true});
        return Model().TryGet(kind, serial);
    }
    bool Route(ZqOp op, const Bytes& body) { return _app.App.Router.Route(op, ByteView(body.data(), body.size())); }

    WorldModel& Model() { return _app.Login()->Model; }
    LoginFeatures& Features() { return *_app.OfLogin(); }

    /// One frame of the in-world input step.
    void InputFrame() {
        _input.Settle();
        _now += 1.0 / 60;
        // HandleInput is called without a whole controller frame around it, so the clock that
        // input timing reads is set by hand first.
        _app.App.Clock.Real = static_cast<float>(_now);
        _app.Pointer.HandleInput();
    }

    // Destroyed in reverse order: the controller goes first, while the log, the input system and
    // the engine it refers to still exist.
    ScopedPlatform _platform;
    HeadlessEngine _engine;
    InputSystem _input;
    /// For the tests with an in-world screen, which must outlive the controller.
    std::optional<CanvasSystem> _canvases;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    double _now = 0;
    int _failed = 0;
};

TEST_F(LoginScopeTest, ShoutsAndTheTickerAreTheLoginsOwn) {
    // Zero-filled, so the text written at the start ends at the next byte and the other shouts of
    // the packet stay empty.
    Bytes shouts(650, 0);
    for (size_t at = 0; const char c : std::string("Charge!"))
        shouts[at++] = uint8_t(c);
    ByteWriter message;
    const std::string text = "Notice Admin Double experience tonight";
    // The length covers the text alone; the zero after it is not counted.
    message.U16(uint16_t(text.size()));
    for (const char c : text)
        message.U8(uint8_t(c));
    message.U8(0);
    const Bytes world = message.Take();
    TenLogins(
        [&](int login) {
            for (const std::string& shout : FeatureOf<NoticeFeature>(Features()).Shouts)
                EXPECT_EQ(shout, "") << "login " << login;
            EXPECT_EQ(FeatureOf<NoticeFeature>(Features()).LastTicker, "") << "login " << login;
        },
        [&](int login) {
            EXPECT_TRUE(Route({13, 105}, shouts));
            EXPECT_TRUE(Route({2, 13}, world));
            EXPECT_EQ(FeatureOf<NoticeFeature>(Features()).Shouts[0], "Charge!") << "login " << login;
            // The first two words, "Notice Admin ", are dropped: of 38 characters the ticker keeps
            // 25.
            EXPECT_EQ(FeatureOf<NoticeFeature>(Features()).LastTicker, "Double experience tonight")
                << "login " << login;
        });
    // Makes sure that both refused logins really ran to their end, so that the checks also covered
    // the logins after them.
    EXPECT_EQ(_failed, 2);
}

TEST_F(LoginScopeTest, ADigitKeySelectsNothingThatAnotherLoginKept) {
    TenLogins(
        [&](int login) {
            // The same serial in a new login is another entity: a kept serial of the last login must not reach it.
            ASSERT_TRUE(Appear(ObjKind::Monster, 71));
            // The command reports false when nothing is remembered under the digit. The monster is
            // made first, so a kept serial would find an entity to select and the check would
            // fail.
            EXPECT_FALSE(_app.App.Commands.Run(Command::RecallTarget, 1)) << "login " << login;
            EXPECT_FALSE(_app.Login()->Combat.Target) << "login " << login;
        },
        [&](int login) {
            // In later logins the first step has already made monster 71; only the very first
            // login has to make it here.
            const EntityRef monster = Model().TryGet(ObjKind::Monster, 71) ? Model().TryGet(ObjKind::Monster, 71)
                                                                           : Appear(ObjKind::Monster, 71);
            _app.Login()->Combat.Select(monster);
            EXPECT_TRUE(_app.App.Commands.Run(Command::RememberTarget, 1)) << "login " << login;
            // The target is dropped in between, so that only the recall can bring it back.
            _app.Login()->Combat.CancelTarget();
            EXPECT_TRUE(_app.App.Commands.Run(Command::RecallTarget, 1)) << "login " << login;
            EXPECT_EQ(_app.Login()->Combat.Target, monster) << "login " << login;
        });
}

TEST_F(LoginScopeTest, MerchantPositionsBelongToTheServerOfTheirLogin) {
    ByteWriter out;
    // The second value, 9, is the store's index and the last three are its position, which the
    // login keeps as 9 -> (1, 2, 3).
    out.U16(0).U16(9).U16(0).U16(0).U16(0).I16(1).I16(2).I16(3);
    const Bytes merchant = out.Take();
    TenLogins(
        [&](int login) {
            EXPECT_TRUE(_app.Login()->MerchantPositions.empty()) << "login " << login;
            const EntityRef npc = Appear(ObjKind::Npc, 500 + uint32_t(login), 400, 400);
            ASSERT_TRUE(npc);
            // The same index that the previous login learned a position for. The obstacle step
            // would take the merchant from (400, 0, 400) to (1, 2, 3) if that entry were still
            // known.
            npc->StoreIndex = 9;
            _app.App.Frame.Run(TickRank::Obstacles, TickRank::Obstacles);
            EXPECT_EQ(npc->Pos, glm::vec3(400, 0, 400)) << "login " << login << ": the last server's place moved it";
        },
        [&](int login) {
            _app.Zone.OnZonePacket({4, 12}, ByteView(merchant.data(), merchant.size()));
            EXPECT_EQ(_app.Login()->MerchantPositions.at(9), glm::vec3(1, 2, 3)) << "login " << login;
        });
}

TEST_F(LoginScopeTest, TheRecallKeysOfferNothingThatAnotherLoginTyped) {
    TenLogins(
        [&](int login) {
            ASSERT_NE(_app.Zone.SentLines(), nullptr);
            EXPECT_EQ(_app.Zone.SentLines()->Count(), 0u) << "login " << login << " recalls the last one's lines";
            EXPECT_EQ(_app.Zone.WhisperNames()->Count(), 0u) << "login " << login << " recalls the last one's partners";
        },
        [&](int login) {
            _app.Zone.SubmitChat("hello from login " + std::to_string(login));
            // Partners are added directly, as no whisper is sent here; the typed line goes through
            // SubmitChat, which records it.
            _app.Zone.WhisperNames()->Add("friend" + std::to_string(login));
            EXPECT_EQ(_app.Zone.SentLines()->Count(), 1u) << "login " << login;
        });
}

TEST_F(LoginScopeTest, EveryLoginsWorldPlaysItsDeathSounds) {
    // Counts the logins that entered a map, for comparison with the controller's total.
    int worlds = 0;
    TenLogins([](int) {},
              [&](int login) {
                  ++worlds;
                  const EntityRef monster = Appear(ObjKind::Monster, 81);
                  ASSERT_TRUE(monster);
                  // The view has to exist before the removal, so that a missing sound cannot be
                  // blamed on a monster that was never shown.
                  ASSERT_NE(_app.Entry.World()->ViewOf(monster.get()), nullptr);
                  Model().OnRemove({.Kind = ObjKind::Monster, .Serial = 81, .Code = 0});
                  // The feature's count starts anew with its login, while the controller's runs
                  // on: in the third world they are 1 and 3. A listener left from an old login
                  // would push the total too high, a lost one would leave it behind.
                  EXPECT_EQ(FeatureOf<DeathSounds>(Features()).Played, 1) << "login " << login;
                  EXPECT_EQ(_app.Effects.DeathSounds, worlds) << "login " << login;
              });
    // Ten logins less the two refused ones; without this a run that entered no map would pass
    // unnoticed.
    EXPECT_EQ(worlds, Logins - 2);
}

TEST_F(LoginScopeTest, LearnedRadiiHoldForTheirMapEntryOnly) {
    TenLogins(
        [&](int login) {
            EXPECT_EQ(FeatureOf<AvatarObstacles>(*_app.OfMap()).LearnedCount(), 0u) << "login " << login;
        },
        [&](int login) {
            ASSERT_TRUE(Appear(ObjKind::Monster, 91, 50, 0));
            // The obstacle set is filled in this step. It must hold the monster before the
            // correction arrives, or there is no circle to learn from.
            _app.App.Frame.Run(TickRank::Obstacles, TickRank::Obstacles);
            ASSERT_FALSE(FeatureOf<AvatarObstacles>(*_app.OfMap()).Set.Items.empty());
            // Refused inside the monster's circle, and put back well outside it.
            _app.Local()->Pos = {51, 0, 0};
            // The avatar stands 1 away from the monster at (50, 0) and is put back 30 away from
            // it, which counts as one learned radius.
            Model().SelfCorrection.Emit(11, glm::vec3(80, 0, 0));
            EXPECT_EQ(FeatureOf<AvatarObstacles>(*_app.OfMap()).LearnedCount(), 1u) << "login " << login;
            // A new map entry of the same login starts without them too.
            if (login == 0) {
                EnterMap();
                EXPECT_EQ(FeatureOf<AvatarObstacles>(*_app.OfMap()).LearnedCount(), 0u);
            }
        });
    // The controller's total outlives the logins: one radius from each login that entered a map.
    EXPECT_EQ(_app.Entry.LearnedRadii, Logins - 2);
}

TEST_F(LoginScopeTest, TheOwnRankAuraStartsAfreshWithEveryLogin) {
    // Empty and declared outside the steps, since the scene only points to it.
    const std::vector<Buff> buffs;
    TenLogins(
        [&](int login) {
            EXPECT_FALSE(FeatureOf<AuraTicks>(Features()).Ranks.Self().Seen) << "login " << login;
            EXPECT_EQ(FeatureOf<AuraTicks>(Features()).Ranks.Kept(), 0u) << "login " << login;
        },
        [&](int login) {
            const EntityRef player = Appear(ObjKind::Player, 61);
            ASSERT_TRUE(player);
            CharacterView* view = _app.Entry.World()->ViewOf(player.get());
            ASSERT_NE(view, nullptr);
            AuraTicks::Scene scene;
            // The scene is filled by hand and passed straight to Wishes, so the result does not
            // depend on a frame or on a real avatar; the other player's view stands in for it.
            scene.Model = &Model();
            scene.ViewOf = [this](const WorldEntity* entity) { return _app.Entry.World()->ViewOf(entity); };
            scene.Avatar = Handle<CharacterView>(view);
            scene.SelfBuffs = &buffs;
            // Another value in each login, from 1 << 40 in the first to 10 << 40 in the last, and
            // never zero.
            scene.SelfFlags = uint64_t(login + 1) << 40;
            FeatureOf<AuraTicks>(Features()).Ranks.Wishes(scene);
            EXPECT_TRUE(FeatureOf<AuraTicks>(Features()).Ranks.Self().Seen) << "login " << login;
            // One other player has appeared in this login, so one rank is kept; a higher count
            // would include someone from an earlier login.
            EXPECT_EQ(FeatureOf<AuraTicks>(Features()).Ranks.Kept(), 1u) << "login " << login;
        });
}

TEST_F(LoginScopeTest, WhatTheInputKeptOfALoginIsGoneInTheNext) {
    // An option of the controller and not of a login: set once, it has to hold through the whole
    // row.
    _app.View.AutoTargetMode = true;
    std::vector<int> used;
    // Declared after the list that its handler writes to, so the handler is gone before the list
    // is.
    Subscription slots;
    TenLogins(
        [&](int login) {
            EXPECT_FALSE(_app.Pointer.Hovered()) << "login " << login;
            _now += 2;  // past the automatic target's pause
            // Automatic targeting is on and its pause is over, so an entity still hovered from the
            // last login would be taken in this very frame.
            InputFrame();
            EXPECT_FALSE(_app.Login()->Combat.Target) << "login " << login << ": the last login's entity was taken";
        },
        [&](int login) {
            // The quick slot's key acts at once in every login, on that login's own clock.
            _app.Input->SetMap(ZqKeyMap::Parse("SLOT_1=F1\n", 0));
            slots = _app.App.Commands.Add(Command::UseLinkSlot, [&used](int slot) {
                used.push_back(slot);
                return true;
            });
            // Compared as a difference, because the list runs on through the logins.
            const size_t before = used.size();
            _input.TapKey(Key::F1);
            InputFrame();
            EXPECT_EQ(used.size(), before + 1) << "login " << login;
            // The pointer rests on an enemy of this login, which the automatic target then takes.
            const EntityRef monster = Appear(ObjKind::Monster, 71);
            ASSERT_TRUE(monster);
            // The hovered entity is kept on the map and set here directly, without a pointer or a
            // camera.
            _app.Map()->Hovered = monster;
            _now += 2;
            InputFrame();
            EXPECT_EQ(_app.Login()->Combat.Target, monster) << "login " << login;
        });
    // One press for each of the eight entered logins: no key was handled twice and none was lost.
    EXPECT_EQ(used.size(), size_t(Logins - 2));
}

TEST_F(LoginScopeTest, TheServerMenuOfALoginGoesWithItAndTheNextOneOpensItsOwn) {
    // The canvases take the same input system as the controller and must exist before the HUD is
    // created on them.
    _canvases.emplace(&_input);
    _app.CreateHud();
    ASSERT_TRUE(_app.Hud);
    // Tests as false once its element is destroyed, so it can be asked after the login is gone
    // without touching the old window.
    ElementHandle last;
    TenLogins(
        [&](int login) {
            // A retired login goes with the next frame, and its menu with it.
            _now += 1.0 / 60;
            _app.Frame(1.0 / 60, 1.0 / 60, _now);
            EXPECT_FALSE(last) << "login " << login << ": the last login's menu is still on the screen";
        },
        [&](int login) {
            ASSERT_TRUE(_app.App.Commands.Run(Command::OpenServerMenu, 2)) << "login " << login;
            // Fetched from this login's own features, so a menu that an older login left on the
            // screen would not satisfy the checks.
            ZqServerMenuWindow* menu = FeatureOf<ServerMenuFeature>(Features()).Window();
            // The screen itself stays hidden without a world around it; the menu is shown on it.
            ASSERT_TRUE(menu && menu->Alive() && menu->Root()->ActiveSelf()) << "login " << login;
            // The argument 2 given to the command picks the tab, here Daily.
            EXPECT_EQ(menu->Current(), ZqServerMenuWindow::Tab::Daily);
            // Kept for the next login's check that this menu has left the screen.
            last = ElementHandle(*menu->Root());
            menu->Tick();
        });
    EXPECT_EQ(_failed, 2);
}

}  // namespace
}  // namespace zq
