// The NPC dialog on the sample game's layout and NPCs: its buttons and event lines, the storage button that waits for
// a storage, the title that fits its box, the walk away that closes it, and the tutorial steps on the same layout.
#include <algorithm>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Keys/ZqKeyMap.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqMover.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

class HudNpcDialogTest : public testing::Test {
protected:
    void SetUp() override {
        _canvases.SetScreenSize({1280, 720});
        Hud = std::make_unique<ZqHud>(_skin, "DejaVu Sans");
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        login.Step3 = &Step3;
        login.Step4 = &Step4;
        login.ChainNpcLines = [this](const WorldEntity&) { return Lines; };
        login.Ask.NpcMenu = [this](int code) { Chosen.push_back(code); };
        login.Ask.ChainNpc = [this](const ZqChain::NpcLine& line) { Chains.push_back(line.Chain); };
        login.Ask.NpcDialogClosed = [this] { ++Closed; };
        Hud->Bind(std::move(login));
        Frames();
    }
    void TearDown() override {
        Hud.reset();
        ZqUi::Defs.clear();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            _now += 1.0 / 60;
            _canvases.Frame(_now);
            Hud->Frame(1.0f / 60, _now);
        }
    }

    /// The NPC of the first store whose menu is `menu`.
    EntityRef Npc(std::vector<int32_t> menu) {
        for (const StoreEntry& store : ZqTables::Stores()) {
            if (store.menu != menu) continue;
            auto npc = std::make_shared<WorldEntity>();
            npc->Kind = ObjKind::Npc;
            npc->StoreIndex = static_cast<uint16_t>(store.index);
            return npc;
        }
        ADD_FAILURE() << "no store with that menu";
        return nullptr;
    }
    /// The greeting of the store's NPC in the language of the moment, checked to fit its box.
    std::string Greeting(const StoreEntry& store) {
        HudNpcDialog& dialog = *Hud->NpcDialog;
        auto npc = std::make_shared<WorldEntity>();
        npc->Kind = ObjKind::Npc;
        npc->StoreIndex = static_cast<uint16_t>(store.index);
        dialog.OpenDialog(npc);
        Frames(2);
        const Element& label = *dialog.Window->Rect("greeting").Find("label");
        const zq::Label& text = *label.As<zq::Label>();
        const Vec2 box = label.Layout().SizeDelta;
        EXPECT_LE(text.Measure(box.x).y, box.y) << store.name << ": " << text.Text();
        std::string said = text.Text();
        dialog.CloseDialog();
        return said;
    }
    void Click(int button) {
        PointerEvent click;
        ZqUiMouse::Of(Hud->NpcDialog->Window->Rect("menu_button", button)).Left(click);
    }

    GameData _data{{"--data", SampleGameFolder().string()}};
    InputSystem _input;
    CanvasSystem _canvases{&_input};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};
    double _now = 0;
    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    Step3Model Step3{[] { return int64_t(0); }};
    Step4Model Step4{Step3, [] { return int64_t(0); }};
    std::vector<ZqChain::NpcLine> Lines;
    std::vector<int> Chosen;
    std::vector<uint16_t> Chains;
    int Closed = 0;
    std::unique_ptr<ZqHud> Hud;
};

TEST_F(HudNpcDialogTest, ButtonsAndEventLinesFillTheWindowAndLaterLabelsHide) {
    HudNpcDialog& dialog = *Hud->NpcDialog;
    // A first dialog with many lines uses labels that the next one must hide.
    Lines = {{.Chain = 1, .Stage = 0, .Kind = 11, .Npc = 1}, {.Chain = 2, .Stage = 1, .Kind = 12, .Npc = 1},
             {.Chain = 3, .Stage = 0, .Kind = 11, .Npc = 1}, {.Chain = 4, .Stage = 0, .Kind = 11, .Npc = 1},
             {.Chain = 5, .Stage = 0, .Kind = 11, .Npc = 1}, {.Chain = 6, .Stage = 0, .Kind = 11, .Npc = 1},
             {.Chain = 7, .Stage = 0, .Kind = 11, .Npc = 1}, {.Chain = 8, .Stage = 0, .Kind = 11, .Npc = 1}};
    dialog.OpenDialog(Npc({1, 2}));
    EXPECT_EQ(dialog.DialogEventLines.size(), 8u);
    EXPECT_FALSE(dialog.DialogLabelShown(9).empty());
    Lines.resize(2);
    const EntityRef smith = Npc({1, 4, 2});
    dialog.OpenDialog(smith);
    Frames();
    ASSERT_TRUE(dialog.DialogOpen());
    EXPECT_EQ(dialog.DialogButtons, (std::vector<int32_t>{1, 4, 2}));
    EXPECT_EQ(dialog.Window->Size(), Vec2(232, 340));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(dialog.DialogLabelShown(i).empty()) << i;
    for (int i = 5; i < 10; ++i)
        EXPECT_TRUE(dialog.DialogLabelShown(i).empty()) << i;
    EXPECT_EQ(dialog.DialogLabelShown(0), ZqNpcMenu::Label(1));
    EXPECT_EQ(dialog.DialogLabelShown(3), ZqChain::NpcLineLabel(Lines[0]));

    Click(1);
    EXPECT_EQ(Chosen, std::vector<int>{4});
    EXPECT_TRUE(dialog.DialogOpen()) << "the controller decides whether a service closes it";
    Click(4);
    EXPECT_EQ(Chains, std::vector<uint16_t>{2});
    EXPECT_FALSE(dialog.DialogOpen());
    EXPECT_EQ(Closed, 1);
    dialog.CloseDialog();
    EXPECT_EQ(Closed, 1) << "closing a closed dialog says nothing";
}

TEST_F(HudNpcDialogTest, TheStorageButtonWaitsForAStorageAndTheTitleFitsItsBox) {
    HudNpcDialog& dialog = *Hud->NpcDialog;
    const EntityRef banker = Npc({18, 6, 2});
    dialog.OpenDialog(banker);
    Frames();
    EXPECT_FALSE(dialog.NpcMenuEnabled(18));
    EXPECT_NEAR(dialog.Window->Sprite("menu_button", 0).Tint().A, 0.5f, 0.01f);
    Click(0);
    EXPECT_TRUE(Chosen.empty()) << "a dimmed button does nothing";
    Step4.Trunk.HasTrunk = true;
    Click(0);
    EXPECT_EQ(Chosen, std::vector<int>{18}) << "asked again at the click";
    dialog.OpenDialog(banker);
    EXPECT_NEAR(dialog.Window->Sprite("menu_button", 0).Tint().A, 1, 0.01f);

    // A short title stands in the narrow box at 12; a long one in the wide box or wrapped at 9.
    zq::Label& title = *dialog.Window->Rect("npc_name").As<zq::Label>();
    EXPECT_EQ(dialog.NpcTitleFontSize, 12);
    EXPECT_EQ(dialog.Window->Rect("npc_name").Layout().Position.x, 47);
    title.SetText("The Keeper of the Very Long Title");
    dialog.FitNpcTitle(title);
    EXPECT_EQ(dialog.Window->Rect("npc_name").Layout().Position.x,
              dialog.FitSize(title, title.Text(), 138) > 0 ? 47 : 30);
    title.SetText(std::string(80, 'W'));
    dialog.FitNpcTitle(title);
    EXPECT_EQ(dialog.NpcTitleFontSize, 9);
    EXPECT_TRUE(title.Style().Wrap);
}

TEST_F(HudNpcDialogTest, WalkingSeventyUnitsAwayClosesItAndTheNpcMayLeaveMeanwhile) {
    ZqMover mover(1, [](Bytes) { return true; });
    LocalPlayer local(mover, [] { return int64_t{0}; }, {}, 0);
    HudLogin login = Hud->Login();
    login.Local = [&local] { return &local; };
    Hud->Bind(std::move(login));
    EntityRef npc = Npc({1, 2});
    npc->Pos = {100, 0, 100};
    Hud->NpcDialog->OpenDialog(npc);
    npc.reset();
    local.Pos = {100, 50, 169.9f};
    Frames();
    EXPECT_TRUE(Hud->NpcDialog->DialogOpen()) << "height does not count";
    local.Pos = {100, 0, 170};
    Frames();
    EXPECT_FALSE(Hud->NpcDialog->DialogOpen());
    EXPECT_EQ(Closed, 1);
}

TEST_F(HudNpcDialogTest, ItAndAPortalsListNeverShareTheScreen) {
    int chosen = 0;
    // The list of a portal walked into puts the open dialog away, as walking away would.
    Hud->NpcDialog->OpenDialog(Npc({1, 2}));
    Hud->Menus->ShowMapMove({{1, "Town"}}, [&](int) { ++chosen; });
    Frames();
    EXPECT_TRUE(Hud->Menus->MapMoveOpen());
    EXPECT_FALSE(Hud->NpcDialog->DialogOpen());
    EXPECT_EQ(Closed, 1);
    // A dialog opened while the list is up takes its place, and the list's choice is gone with it.
    Hud->NpcDialog->OpenDialog(Npc({1, 2}));
    Frames();
    EXPECT_TRUE(Hud->NpcDialog->DialogOpen());
    EXPECT_FALSE(Hud->Menus->MapMoveOpen());
    EXPECT_FALSE(Hud->Menus->ChooseMapMove(1));
    EXPECT_EQ(chosen, 0);
}

TEST_F(HudNpcDialogTest, ATutorialStepShowsNextAndSkipWhereTheyAre) {
    int next = 0, skip = 0;
    Hud->ShowTutorial("Moving", "Click the ground to walk there.", "Next", [&] { ++next; }, "Skip", [&] { ++skip; });
    ASSERT_TRUE(Hud->TutorialVisible());
    const Element* panel = Hud->Root()->Find("CGUINpcSelectWindow");
    ASSERT_NE(panel, nullptr);
    // The panel after the dialog's is the tutorial's.
    const Element* tutorial = nullptr;
    for (size_t i = 0; i < Hud->Root()->ChildCount(); ++i) {
        const Element& child = Hud->Root()->Child(i);
        if (child.Name == "CGUINpcSelectWindow" && child.ActiveSelf()) tutorial = &child;
    }
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->Layout().SizeDelta, Vec2(232, 247));
    EXPECT_EQ(tutorial->Layout().Scale, Vec2(1.5f));
    EXPECT_EQ(tutorial->Layout().Position.x, ZqUi::Round((1280 - 348) / 2.0f));
    EXPECT_EQ(-tutorial->Layout().Position.y, ZqUi::Round((720 - 370.5f) * 0.42f));
    PointerEvent click;
    ZqUiMouse::Of(*tutorial->Find("close_button")).Left(click);
    EXPECT_EQ(skip, 1);
    ZqUiMouse::Of(*tutorial->Find("menu_button")).Left(click);
    EXPECT_EQ(next, 1);

    Hud->ShowTutorial("Fighting", "Click a monster.", "Next", [&] { ++next; }, "", nullptr);
    EXPECT_EQ(tutorial->Layout().SizeDelta, Vec2(232, 216));
    EXPECT_FALSE(tutorial->Find("menu_button_1")->ActiveSelf());
    EXPECT_FALSE(tutorial->Find("menu_label_1")->ActiveSelf());
    ZqUiMouse::Of(*tutorial->Find("close_button")).Left(click);
    EXPECT_EQ(next, 2) << "without Skip the close button goes on";
    Hud->HideTutorial();
    EXPECT_FALSE(Hud->TutorialVisible());
}

/// A shop's greeting tells, in both languages of the sample game, how a good is bought: a click takes it to a bag
/// slot, a Shift-click puts it in the cart. The shop window itself says nothing of it.
TEST_F(HudNpcDialogTest, AShopsGreetingSaysHowAGoodIsBought) {
    int shops = 0;
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        for (const StoreEntry& store : ZqTables::Stores()) {
            if (store.goods.empty() || std::ranges::find(store.menu, 1) == store.menu.end()) continue;
            const std::string text = Greeting(store);
            SCOPED_TRACE(std::string(language) + " " + text);
            EXPECT_NE(text.find("Shift"), std::string::npos);
            ++shops;
        }
    }
    ZqLang::Set("en");
    EXPECT_GT(shops, 10);
}

/// The mine foreman sells batteries and the drill but no tool to dig by hand, and does not refine the ore: his
/// greeting names that tool and the townsperson who sells it, and the Ore Smelter with the townsperson beside whom it
/// stands, in both languages of the sample game, and still fits its box.
TEST_F(HudNpcDialogTest, TheMineForemanNamesTheHandToolWhoSellsItAndWhoRefinesTheOre) {
    const StoreEntry* foreman = nullptr;
    const StoreEntry* seller = nullptr;
    const StoreEntry* smelter = nullptr;
    const StoreEntry* mechanic = nullptr;
    const ItemDef* pick = nullptr;
    for (const StoreEntry& store : ZqTables::Stores()) {
        if (store.name == "Mine Foreman") foreman = &store;
        if (store.name == "Ore Smelter") smelter = &store;
        if (store.name == "Mechanic") mechanic = &store;
        for (size_t i = 0; i + 1 < store.goods.size(); i += 2) {
            const ItemDef* def = ZqStep3Data::ItemByKey(static_cast<ClientItemTable>(store.goods[i]),
                                                        static_cast<uint32_t>(store.goods[i + 1]));
            if (def && def->WeaponType == ZqField::MiningToolType) seller = &store, pick = def;
        }
    }
    ASSERT_TRUE(foreman && seller && pick && smelter && mechanic);
    ASSERT_NE(seller, foreman) << "the foreman would show the tool himself";
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        const std::string text = Greeting(*foreman);
        SCOPED_TRACE(std::string(language) + " " + text);
        EXPECT_NE(text.find(pick->Name()), std::string::npos);
        EXPECT_NE(text.find(ZqLang::Data(seller->name)), std::string::npos);
        EXPECT_NE(text.find(ZqLang::Data(smelter->name)), std::string::npos);
        EXPECT_NE(text.find(ZqLang::Data(mechanic->name)), std::string::npos);
    }
    ZqLang::Set("en");
}

/// Combining has no shop of its own to be found by: the greeting of every townsperson whose menu offers it names the
/// menu's entry, in both languages of the sample game, and still fits its box.
TEST_F(HudNpcDialogTest, AGreetingNamesTheCombiningItsMenuOffers) {
    int combiners = 0;
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        for (const StoreEntry& store : ZqTables::Stores()) {
            const auto combine = std::ranges::find_if(
                store.menu, [](int code) { return ZqNpcMenu::ActionOf(code) == NpcAction::ItemCombine; });
            if (combine == store.menu.end()) continue;
            const std::string text = Greeting(store);
            SCOPED_TRACE(std::string(language) + " " + text);
            EXPECT_NE(text.find(ZqNpcMenu::Label(*combine)), std::string::npos);
            ++combiners;
        }
    }
    ZqLang::Set("en");
    EXPECT_GT(combiners, 0);
}

/// The gatekeeper's hole is fought in, where one press of the attack key is one blow: his greeting names the key
/// that the sample game's key map gives automatic attack, in both languages of the sample game, and still fits its
/// box.
TEST_F(HudNpcDialogTest, TheGatekeeperNamesTheKeyOfAutomaticAttack) {
    const auto gatekeeper =
        std::ranges::find_if(ZqTables::Stores(), [](const StoreEntry& store) { return store.name == "Gatekeeper"; });
    ASSERT_NE(gatekeeper, ZqTables::Stores().end());
    const std::string key = ZqKeyMap::Load(ZqTables::DataDir(), 0).Item(ZqAction::AutoAttackMode).ToString();
    ASSERT_NE(key, "-") << "the key map binds no key to automatic attack";
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        const std::string text = Greeting(*gatekeeper);
        SCOPED_TRACE(std::string(language) + " " + text);
        EXPECT_NE(text.find(": " + key + " "), std::string::npos);
    }
    ZqLang::Set("en");
}

/// The mutants' march says only to defend the terminal, which stands nowhere a player can walk to: it is held by
/// felling the beasts of the home fields. The race manager's greeting says so, naming the terminal as the march's
/// own notice does and the key of the big map that rings the herds, in both languages of the sample game, and still
/// fits its box.
TEST_F(HudNpcDialogTest, TheRaceManagerTellsHowTheTerminalIsHeld) {
    const auto manager =
        std::ranges::find_if(ZqTables::Stores(), [](const StoreEntry& store) { return store.name == "Race Manager"; });
    ASSERT_NE(manager, ZqTables::Stores().end());
    const std::string key = ZqKeyMap::Load(ZqTables::DataDir(), 0).Item(ZqAction::Minimap).ToString();
    ASSERT_NE(key, "-") << "the key map binds no key to the big map";
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        // The last word of the march's notice, "Defend the terminal.", in the player's language.
        std::string notice = ZqLang::T(907002, "The mutants are attacking our HQ! Defend the terminal.");
        ASSERT_FALSE(notice.empty());
        notice.pop_back();
        const std::string terminal = notice.substr(notice.rfind(' ') + 1);
        const std::string text = Greeting(*manager);
        SCOPED_TRACE(std::string(language) + " " + text);
        EXPECT_NE(text.find(terminal), std::string::npos);
        EXPECT_NE(text.find("(" + key + ")"), std::string::npos);
    }
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
