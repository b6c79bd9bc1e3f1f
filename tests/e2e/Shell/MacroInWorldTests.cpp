/*
 * Checks the macro window's potion rows in a game client against a local server, from filling a
 * row to the row acting on its own. One test saves a potion row, logs in again to see it fire,
 * then enters with a second character of the same account to see that its set is separate. The
 * other buys and learns three forces and drags them onto their rows. Steps are polled until they
 * return true, and the hand plays the input they queue. Values noted by one step, such as the
 * potion's serial, the threshold and Marta's serial, are used by later ones, even across logins.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/MacroFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/SfListsFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Macros/ZqMacroPotions.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "Net/Session/ZqSession.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Macro/ZqMacroWindow.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// The number bought, and later the mark for use: a stack below it has lost a potion.
constexpr int Potions = 5;

MacroFeature& Macros(ZqGameApp& app) {
    return FeatureOf<MacroFeature>(*app.OfLogin());
}

// Gives an empty string while there is no session or no character is selected, so it can be called
// at any moment.
std::string SelectedName(ZqGameApp& app) {
    return app.Session() && app.Session()->Selected ? app.Session()->Selected->Name : std::string();
}

/// The server's serial of a character in the world.
uint32_t ServerSerial(LocalServer& server, const std::string& name) {
    // Zero stands for a name that is not among the connected clients or has no character yet.
    return server.With([&name](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByName(name);
        return client && client->Character ? client->Character->Serial : 0u;
    });
}

// Reads the stored bytes by the character's serial, not by name, so a record can be fetched after
// its character has left the world.
Bytes RecordOnServer(LocalServer& server, uint32_t character) {
    return server.With(
        [character](ServerContext&, ServerFeatures& features) { return features.Macros.RecordOf(character); });
}

class MacroInWorld : public testing::TestWithParam<const char*> {};

/// Y opens the macro window; a potion dragged from the bag onto the HP row and a threshold typed into its box are
/// saved once, as one record, when the window's close button is pressed. After a relog the set comes back, and the
/// potion is used within a second of the HP falling below the threshold. A second character of the account gets a set
/// of its own: empty, whatever the first one saved.
TEST_P(MacroInWorld, APotionRowSavedOnCloseFiresAfterARelogAndStaysWithItsCharacter) {
    const std::string size = GetParam();
    const std::string account = "macro" + size.substr(0, 4);
    LocalServer server(AsPlayed);
    Hand hand;
    uint16_t potion = 0;
    uint32_t threshold = 0, marta = 0;
    int zone = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto window = [](ZqGameApp& app) { return Macros(app).Window(); };
    {
        // This client lives inside the braces, so it is gone before the second one logs in to the
        // same account further down.
        PlayRoad road(server, account, size);
        // The potions come from a merchant of the home town, bought with the starting money.
        Purchase draughts{.Item = ItemCoded(server, "ipbhp01"), .Count = Potions};
        // This adds its steps to the road; nothing is bought until Play runs.
        BuyFromTheMerchant(road, draughts, hand);
        road.Then("the potions bought, the bag open and Y pressed",
                  [&](ZqGameApp& app) {
                      if (!app.Hud || !app.Hud->Visible()) return false;
                      zone = app.Session()->Base.ZoneIndex;
                      const HeldItem bought = InBag(app, draughts.Item);
                      if (!bought) return false;
                      EXPECT_EQ(bought->Amount(), uint32_t{Potions});
                      // The serial identifies the stack from here on, after the relog as well,
                      // while its slot is looked up afresh when needed.
                      potion = bought->Serial;
                      app.App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Inventory));
                      hand.Tap(Key::Y);
                      return true;
                  })
            .Then("Y", played)
            .Then("the window open with the record read; the potion dragged onto the HP row",
                  [&](ZqGameApp& app) {
                      ZqMacroWindow* macro = window(app);
                      const HeldItem item = app.Login()->Step3.Items.Find(potion);
                      if (!macro || !macro->MacroVisible() || !item) return false;
                      EXPECT_TRUE(Macros(app).Set.Loaded) << "the world entry brought the record";
                      InventoryWindow* bag = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                      // Both ends of the drag are functions, so the rectangles are taken when the
                      // hand gets there. The slot is copied, since the item handle is local to
                      // this step.
                      hand.Drag([bag, slot = item->Slot] { return bag->BagSlotRect(slot); },
                                [macro] { return macro->PotionSlot(0); });
                      // Eighty percent of the maximum, multiplied before dividing so that little
                      // is lost to rounding: 250 HP gives 200.
                      threshold = static_cast<uint32_t>(app.Login()->Combat.MaxHp * 8 / 10);
                      hand.Click([macro] { return &macro->ThresholdEdit(0)->GetElement(); });
                      // The number stands at the right of its box, so a click lands before it: End, then erase it.
                      hand.Steps.push_back([](InputSystem& in) { return in.TapKey(Key::End), true; });
                      hand.Steps.push_back([](InputSystem& in) { return in.TapKey(Key::Backspace), true; });
                      hand.Steps.push_back(
                          [&threshold](InputSystem& in) { return in.Type(std::to_string(threshold)), true; });
                      hand.Tap(Key::Return);
                      return true;
                  })
            .Then("dragged and typed", played)
            .Then("the row holds the potion and the threshold; the close button pressed",
                  [&](ZqGameApp& app) {
                      const MacroSet& set = Macros(app).Set;
                      // Two separate actions set these, the drag and the typing, so the step waits
                      // until both have reached the set.
                      if (set.Potions.SerialAt(0) != potion || set.Potions.Value[0] != threshold) return false;
                      EXPECT_NE(window(app)->ValueShown[0].find(" / "), std::string::npos);
                      PlayRoad::Shot("macro-" + size + ".png");
                      EXPECT_EQ(Macros(app).Saves, 0) << "nothing goes out while the window is open";
                      ZqMacroWindow* macro = window(app);
                      // The button is searched for at the time of the click, by its name anywhere
                      // below the window's root.
                      hand.Click([macro] { return macro->Root().FindDeep("close_button"); });
                      return true;
                  })
            .Then("pressed", played)
            .Then("one record of 954 bytes on the server with the row", [&](ZqGameApp& app) {
                // The record goes out on closing, so the window must be shut before saves are
                // counted.
                if (window(app)->MacroVisible()) return false;
                const int saves =
                    server.With([](ServerContext&, ServerFeatures& features) { return features.Macros.Saves; });
                // At least one save ends the wait; the check for exactly one then catches a record
                // sent for each change instead of one for the whole set.
                if (saves < 1) return false;
                EXPECT_EQ(saves, 1);
                EXPECT_EQ(Macros(app).Saves, 1);
                // Kept for the end of the test, where Marta's record is read again while Olek is
                // the one in the world.
                marta = ServerSerial(server, "Marta");
                EXPECT_EQ(SelectedName(app), "Marta");
                const Bytes record = RecordOnServer(server, marta);
                EXPECT_EQ(record.size(), 954u);
                const HeldItem item = app.Login()->Step3.Items.Find(potion);
                // The first row's link stands at offset 0 and its threshold at offset 12. The link
                // names the bag slot, not the serial, so the slot is looked up here, with -1 if
                // the item should be missing.
                EXPECT_EQ(ByteReader(record).U32At(0), ZqMacroLink::BagLink(item ? item->Slot : -1));
                EXPECT_EQ(ByteReader(record).U32At(12), threshold);
                return true;
            });
        // An assertion, not an expectation: the login that follows makes no sense without a saved
        // record, so a failure ends the test here.
        ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();

        // The same player comes back.
        road.Again();
        // Both are written by steps below and have to outlive the second Play.
        double hurtAt = -1;
        int framesHurt = 0;
        road.Then("back with the set; the server takes HP below the threshold",
                  [&](ZqGameApp& app) {
                      const MacroSet& set = Macros(app).Set;
                      // The set and the bag are awaited together, because the row needs its potion
                      // in the bag before it can use it.
                      if (!set.Loaded || !app.Login()->Step3.Inventory.InventoryLoaded) return false;
                      EXPECT_EQ(set.Owner, "Marta");
                      EXPECT_EQ(set.Potions.Value[0], threshold);
                      CombatModel& combat = app.Login()->Combat;
                      // The damage leaves the HP a tenth of the maximum below the threshold. With
                      // 250 of 250 HP and a threshold of 200 it is 250 - 200 + 25 = 75, which
                      // leaves 175.
                      server.Command(Format("/player damage {0} {1}", app.Session()->Base.ZoneIndex,
                                            combat.Hp - int(threshold) + combat.MaxHp / 10));
                      return true;
                  })
            .Then("the HP below it",
                  [&](ZqGameApp& app) {
                      // HP equal to the threshold does not count as below it. The clock starts on
                      // the frame in which the client itself sees the loss.
                      if (app.Login()->Combat.Hp >= int(threshold)) return false;
                      hurtAt = app.App.Clock.Real;
                      return true;
                  })
            .Then("the potion used within a second", [&](ZqGameApp& app) {
                // The set is looked at every frame, so the potion goes out in one of the next frames; counted in
                // frames, since on a busy machine one frame alone can last a second.
                ++framesHurt;
                const MacroFeature& macros = Macros(app);
                // After five seconds without a potion used, the step records a failure and returns
                // true, so the road goes on instead of waiting for something that will not come.
                if (macros.PotionsUsed < 1) return app.App.Clock.Real - hurtAt > 5 ? (ADD_FAILURE(), true) : false;
                EXPECT_LE(framesHurt, 2);
                const HeldItem item = app.Login()->Step3.Items.Find(potion);
                // The client's own counter is not enough: the stack must have shrunk too, from
                // five to four for one potion used.
                if (!item || item->Dur >= uint32_t(Potions)) return false;
                PlayRoad::Shot("macro-potion-" + size + ".png");
                return true;
            });
        ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    }

    // The same account name with another character, so a set kept per account and not per
    // character would show up here with Marta's potion in it.
    PlayRoad second(server, account, size, {"-zqChar", "Olek"});
    second.Then("a second character has an empty set of its own", [&](ZqGameApp& app) {
        const MacroSet& set = Macros(app).Set;
        // Without this wait, an empty set could simply be one that has not been read yet.
        if (!set.Loaded) return false;
        EXPECT_EQ(SelectedName(app), "Olek");
        EXPECT_EQ(set.Owner, "Olek");
        // Two different serials make sure that the record read for Marta below is not Olek's.
        EXPECT_NE(ServerSerial(server, "Olek"), marta);
        EXPECT_EQ(set.Potions.Link[0], ZqMacroLink::None);
        EXPECT_EQ(set.Potions.Value[0], 0u);
        return true;
    });
    ASSERT_EQ(second.Play(), "") << second.Log.Text() << server.LogText();
    EXPECT_EQ(ByteReader(RecordOnServer(server, marta)).U32At(12), threshold) << "the first one's set stays its own";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A new character buys the three orbs of the potion rows' forces from the force mentor and learns each from the bag;
/// each force, dragged from the force list onto its row of the macro window, fills the row.
TEST(MacroInWorld, TheForcesOfThePotionRowsAreLearnedFromTheirOrbsAndFillTheRows) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "macroforce", "1280x720");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    // The order matters: the orb at an index teaches the force of the row with that index, and the
    // loops below use one row number for both arrays.
    std::array<Purchase, ZqMacroPotions::Rows> orbs{Purchase{.Item = ItemCoded(server, "ifhel01")},
                                                    Purchase{.Item = ItemCoded(server, "ifclm01")},
                                                    Purchase{.Item = ItemCoded(server, "ifbrt01")}};
    // The force of each row, as the sample game's force list holds it.
    std::array<const SfDef*, ZqMacroPotions::Rows> forces{};
    // The pointers lead into the table's own list and are compared by address later on, so learned
    // forces and filled rows must refer to the same entries. A row without a match ends the test
    // before any step is queued.
    for (int row = 0; row < ZqMacroPotions::Rows; ++row) {
        for (const SfDef& sf : ZqStep3Data::SfList(SfDef::ForceType))
            if (sf.Key == ZqMacroPotions::ForceKeys[row]) forces[row] = &sf;
        ASSERT_NE(forces[row], nullptr) << "no force for row " << row;
    }
    const auto learned = [](ZqGameApp& app, const SfDef* sf) { return app.Login()->Step3.Abilities.Learned(sf); };
    road.Then("money for three orbs", [&](ZqGameApp&) {
        // A refused command answers with text that starts with "error"; checking it here tells a
        // bad command from money that is slow to arrive.
        const std::string answer = server.Command("/gm as Marta show me the money 5000");
        EXPECT_FALSE(answer.starts_with("error")) << answer;
        return true;
    });
    // A step of its own, so that the shopping does not begin before the client knows of the money.
    road.Then("the money arrived", [](ZqGameApp& app) { return app.Login()->Step3.Rizazi >= 5000; });
    for (int row = 0; row < ZqMacroPotions::Rows; ++row) {
        // The steps run long after this loop has ended. They may refer to the orb because the
        // array outlives Play, but the row number is copied into them, since the loop variable
        // does not.
        Purchase& orb = orbs[row];
        BuyFromTheMerchant(road, orb, hand);
        // The bag is not opened until the orb is in it, as the second half of the condition is
        // skipped while the first is false.
        road.Then("the orb in the bag; the bag opens",
                  [&](ZqGameApp& app) { return InBag(app, orb.Item) && OpenTheBag(app, hand); })
            .Then("opened", played)
            .Then("the orb used from the bag", UseFromBag(hand, orb.Item))
            .Then("used", played)
            .Then("the force learned", [&, row](ZqGameApp& app) { return learned(app, forces[row]); });
    }
    road.Then("the three learned; Y opens the macro window and the force list opens",
              [&](ZqGameApp& app) {
                  hand.Tap(Key::Y);
                  return app.App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Force));
              })
        .Then("opened", played);
    for (int row = 0; row < ZqMacroPotions::Rows; ++row) {
        road.Then("the tab of the row's force clicked",
                  [&, row](ZqGameApp& app) {
                      ZqSfList* list = FeatureOf<SfListsFeature>(*app.OfLogin()).Forces();
                      // Forces can lie on different tabs of the list, so the name is built from
                      // the force: tab number 2 gives "tab_2".
                      const std::string tab = Format("tab_{0}", WindowTab(*forces[row]));
                      if (!list || !list->Frame().Has(tab)) return false;
                      hand.Click([list, tab] { return &list->Frame().Rect(tab); });
                      return true;
                  })
            .Then("tab clicked", played)
            .Then("the row's force dragged from the force list onto its row",
                  [&, row](ZqGameApp& app) {
                      ZqMacroWindow* macro = Macros(app).Window();
                      ZqSfList* list = FeatureOf<SfListsFeature>(*app.OfLogin()).Forces();
                      // SfRow gives nothing for a force that is not on show, so the drag waits
                      // until the clicked tab has brought up its row.
                      if (!macro || !macro->MacroVisible() || !list || !list->SfRow(forces[row])) return false;
                      hand.Drag([list, sf = forces[row]] { return list->SfRow(sf); },
                                [macro, row] { return macro->PotionSlot(row); });
                      return true;
                  })
            .Then("dragged", played)
            .Then("the row holds its force",
                  [&, row](ZqGameApp& app) { return Macros(app).Set.Potions.ForceOf(row) == forces[row]; });
    }
    road.Then("all three rows filled", [&](ZqGameApp& app) {
        // The rows were checked one by one as they were filled; this looks at all of them again,
        // in case filling a later row has disturbed an earlier one.
        for (int row = 0; row < ZqMacroPotions::Rows; ++row)
            EXPECT_EQ(Macros(app).Set.Potions.ForceOf(row), forces[row]) << row;
        PlayRoad::Shot("macro-forces-1280x720.png");
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The part of the size before the x is enough to tell the two runs apart, 1280 and 1024, in the
// test name as in the account name.
INSTANTIATE_TEST_SUITE_P(Sizes, MacroInWorld, testing::Values("1280x720", "1024x640"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

}  // namespace
}  // namespace zq
