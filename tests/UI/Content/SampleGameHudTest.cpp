// Everything of the sample game that the HUD names: layout elements, sprites, texts in both languages and the digit
// sheet. A missing one would draw nothing, so a broken widget would otherwise pass unseen.
#include <filesystem>

#include <gtest/gtest.h>

#include "Game/Macros/ZqMacroLink.h"
#include "Game/Presentation/ZqChatRules.h"
#include "Game/Presentation/ZqDigitSheet.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Tables/ZqMiniMaps.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Files.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudMobFrame.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {
namespace {

// One layout that the HUD loads by class name, with the element ids it must contain. Both are
// views of string literals, which live as long as the program. An empty Ids still demands that the
// layout loads and that its sprites exist.
struct Named {
    std::string_view Class;
    std::vector<std::string_view> Ids;
};

// The check runs one way: each id listed must be in the layout, but a layout may hold further
// elements. The order of the ids doesn't matter, since they are looked up in a set.
const Named Layouts[] = {
    {"CGUIGaugeExpWindow",
     {"hp_gauge", "fp_gauge", "sp_gauge", "gauge_text", "dp_gauge", "level", "hfs_toggle", "combat_orb"}},
    {"CGUIHotKeyBoard",
     {"side_left", "side_right", "cash_sale_notice", "passthrough_left", "passthrough_right", "exp_fill", "exp_strip",
      "exp_text", "toggle_auto_attack", "toggle_walk_run", "toggle_peace_combat", "btn_inventory", "btn_options",
      "btn_game_system", "btn_shop", "btn_chat"}},
    {"CGUISelectedMobInfoWin", {"hp_gauge", "name", "subtitle", "level_lights"}},
    {"CGUISelectedCharWin", {"hp_gauge", "bar_bg", "name"}},
    {"CGUIChatInputWindow", {}},
    {"CGUIChatWindow", {"top_strip", "bottom_strip", "close_button", "filter_button"}},
    {"CGUIRadarWindow",
     {"radar_area", "compass_disk", "view_cone", "coords", "map_name", "zoom_in", "zoom_out", "map_button",
      "close_button", "collapsed_icon"}},
    {"CGUIMiniMapWindow", {}},
    {"CGUIEventWindow", {"scroll_up", "scroll_down"}},
    {"CGUISkillForceQueue", {}},
    {"CGUIBattleTime", {"frame", "title", "clock"}},
    {"CGUINpcSelectWindow", {"title_bar", "close_button", "npc_name", "greeting", "menu_button"}},
};

// GoogleTest builds a new fixture for each test, so the data and the skin are set up afresh every
// time. Members are built in the order declared, which puts the console capture in place before
// the game data loads.
class SampleGameHud : public testing::Test {
protected:
    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};

    // The definitions belong to ZqUi and not to the fixture, so they would otherwise stay behind
    // for the next test.
    void TearDown() override { ZqUi::Defs.clear(); }
    bool HasSprite(const ZqSpriteRef& ref) { return _skin.Get(ref) != nullptr; }
};

TEST_F(SampleGameHud, EveryLayoutHasTheElementsTheHudNamesWithTheirSprites) {
    for (const Named& layout : Layouts) {
        SCOPED_TRACE(layout.Class);
        // Fatal, unlike the sprite checks below, because the definition is dereferenced right
        // after. The trace above names the layout that was missing.
        const Json* def = ZqUi::LoadDef(layout.Class);
        ASSERT_NE(def, nullptr);
        std::set<std::string> ids;
        for (const Json& element : (*def)["elements"].Items()) {
            ids.insert(element.Str("id"));
            // Built for every element but judged only if the element has a "sprite" key, so
            // elements without a picture of their own pass.
            const ZqSpriteRef ref = ZqSpriteRef::From(element["sprite"]);
            if (element.Has("sprite")) EXPECT_TRUE(HasSprite(ref)) << element.Str("id") << " " << ref.ToString();
            // Each member maps a state's name to a sprite reference, and the message gives the
            // element and the state that lacks its picture.
            for (const JsonMember& state : element["states"].Members())
                EXPECT_TRUE(HasSprite(ZqSpriteRef::From(state.Value))) << element.Str("id") << " " << state.Key;
        }
        for (const std::string_view id : layout.Ids)
            EXPECT_TRUE(ids.contains(std::string(id))) << id;
    }
    // Dereferenced without a check because this class is among Layouts: the loop above would have
    // ended the test had it failed to load. The element is taken by position, so the next line
    // confirms that the third one is still the lights.
    const Json& lights = (*ZqUi::LoadDef("CGUISelectedMobInfoWin"))["elements"][2];
    ASSERT_EQ(lights.Str("id"), "level_lights");
    EXPECT_EQ(lights["list"].Size(), 7u);
    for (const Json& light : lights["list"].Items())
        EXPECT_TRUE(HasSprite(ZqSpriteRef::From(light["sprite"])));
}

TEST_F(SampleGameHud, EverySpriteTheCodeAddressesIsThere) {
    const ZqSpriteRef named[] = {
        {1, 1, 0},  {1, 1, 1},  {1, 1, 2},  {1, 9, 2},  {1, 9, 3},  {4, 2, 5},  {4, 2, 6},  {4, 7, 3},  {4, 7, 5},
        {4, 7, 6},  {4, 7, 7},  {4, 7, 8},  {4, 11, 3}, {4, 11, 4}, {4, 11, 5}, {4, 11, 6}, {4, 16, 4}, {4, 16, 5},
        {4, 16, 6}, {4, 16, 7}, {4, 16, 8}, {4, 16, 9}, {4, 5, 0},  {4, 5, 1},  {4, 5, 28}, {4, 5, 29}, {4, 5, 30},
        {1, 0, 15}, {1, 0, 16}, {1, 0, 17}, {4, 5, 33}, {4, 5, 34}, {4, 5, 35}, {4, 5, 36}, {4, 5, 37}, {4, 5, 38},
        {4, 5, 39}, {4, 5, 43}, {4, 0, 0},  {4, 0, 1},  {26, 0, 0}, {26, 0, 1}, {26, 1, 0}, {26, 1, 1}, {26, 2, 0},
        {26, 2, 1}, {26, 3, 0}, {26, 3, 1}, {26, 4, 0}, {26, 4, 1}, {26, 4, 2}, {4, 23, 0}, {4, 23, 3}, {4, 8, 0},
        {4, 8, 1},  {1, 0, 6},  {1, 0, 7}};
    // The addresses are pack, group, frame, written out by hand. A sprite that the HUD code starts
    // to use by number has to be added to the list to be covered.
    for (const ZqSpriteRef& ref : named)
        EXPECT_TRUE(HasSprite(ref)) << ref.ToString();
    // Both ends are included, so this covers 23 frames.
    for (int frame = 7; frame <= 29; ++frame)
        EXPECT_TRUE(HasSprite({4, 9, frame})) << frame;
    // Every icon of the game menu.
    for (const ZqGameMenu::Item& item : ZqGameMenu::Entries(1))
        EXPECT_TRUE(HasSprite({4, 13, item.Frame})) << item.Name;
    // Every event kind's icon, dark and lit.
    for (int kind = 1; kind <= 12; ++kind) {
        const int frame = ZqEventQueue::Frame(static_cast<EventKind>(kind));
        // The two looks are neighbours in the sheet: if Frame gives 6 for a kind, frames 6 and 7
        // must both exist.
        EXPECT_TRUE(HasSprite({4, 4, frame}) && HasSprite({4, 4, frame + 1})) << kind;
    }
    // The launcher items' icons on the link bar.
    for (int item = 0; item < ZqMacroLink::Items; ++item)
        EXPECT_NE(HudIcons::Cell(_skin, ZqMacroLink::IconPage, item), nullptr) << item;
    // The banners' words are lettered in both languages, each the size of the skin's own word piece.
    for (const std::string_view language : {"en", "uk"}) {
        // The banner number is the group, and the word is its frame 0. The language picks the
        // pack, while pack 26 gives the size that both languages must match.
        for (int banner = 0; banner <= 3; ++banner) {
            EXPECT_NE(_skin.Get(HudWar::WordPack(language), banner, 0), nullptr) << language << " " << banner;
            EXPECT_EQ(_skin.Size(HudWar::WordPack(language), banner, 0), _skin.Size(26, banner, 0)) << language;
        }
    }
    // The grade icons are 24 x 24 cells, 8 to a row.
    EXPECT_EQ(_skin.Size(4, 7, 3), Vec2(192, 48));
    // The orb's sheets divide into whole cells.
    EXPECT_EQ(_skin.Size(4, 17, 0), Vec2(480, 80));
    EXPECT_EQ(_skin.Size(4, 17, 1), Vec2(440, 40));
}

// The ids are gathered first and then looked up once per language. Those in `game` must have a
// text through ZqStep3Data, and those in `own` are asked of ZqLang alone.
TEST_F(SampleGameHud, EveryTextTheHudUsesExistsInEnglishAndUkrainian) {
    std::vector<int> game{ZqChatRules::TabText.begin(), ZqChatRules::TabText.end()};
    for (const int text : ZqChatRules::FilterText) {
        // Entries of zero or below are skipped as having no text to look up.
        if (text > 0) game.push_back(text);
    }
    // The filter titles have consecutive ids, one per tab, counted up from FilterTitleText.
    for (int tab = 0; tab < ZqChatRules::Tabs; ++tab)
        game.push_back(ZqChatRules::FilterTitleText + tab);
    game.insert(game.end(), std::begin(HudMobFrame::GradeTips), std::end(HudMobFrame::GradeTips));
    game.insert(game.end(), std::begin(HudMobFrame::SpeciesTips), std::end(HudMobFrame::SpeciesTips));
    // Id 0 is looked up here as a text like the others, so zero doesn't mean "no text" throughout
    // the HUD.
    game.insert(game.end(), {HudMobFrame::AggressiveTip, 65, 66, 67, 68, 0, 1, 2, 3089, 3090, 2643, 2642, 3091});
    // The event bubbles' buttons and questions.
    game.insert(game.end(), {104, 105, 106, 413, 1002, 1003});
    // The pop-ups: the confirmation's buttons, the map-move list, the character menu and the object menus' entries.
    game.insert(game.end(), {HudMenus::YesText, HudMenus::NoText, HudMenus::MapMoveTitle, HudMenus::MapMoveHint, 1162,
                             1163, 1164, 1165});
    game.insert(game.end(), std::begin(HudMenus::CharTexts), std::end(HudMenus::CharTexts));
    // The game menu's names and the shortcut line of its tooltips.
    game.push_back(ZqGameMenu::ShortcutText);
    for (const ZqGameMenu::Item& item : ZqGameMenu::Entries(1)) {
        // A negative id marks an entry without a text in the table; 0 is kept, unlike in the
        // filter list above.
        if (item.TextId >= 0) game.push_back(item.TextId);
    }
    // The notices, the war displays and the GM notice line.
    game.insert(game.end(), {310, 2949, 2995, 2165, 2266});
    // The link bar's launcher items.
    for (int item = 0; item < ZqMacroLink::Items; ++item)
        game.push_back(ZqMacroLink::NameText + item);
    // The skill tooltip's labels are among the client's own.
    const int own[] = {901700, 902100, 900010, 900011, 900018, 900019, 900020, 900021, 900022, 900025, 900026,
                       900027, 900028, 900029, 900030, 900032, 900033, 900040, 900041, 900042, 905400, 906600};
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id : game) {
            EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
            // For the game's ids, ZqLang must hold an entry of its own only in Ukrainian; in
            // English a text from ZqStep3Data is enough.
            if (language == "uk") EXPECT_TRUE(ZqLang::Text(id)) << id;
        }
        for (const int id : own)
            EXPECT_TRUE(ZqLang::Text(id)) << id;
    }
}

TEST_F(SampleGameHud, EveryMapHasABigMapPictureScaledToTheMapArea) {
    // With no maps the loop would check nothing and the test would pass, so an empty table fails
    // here.
    ASSERT_FALSE(ZqTables::Maps().empty());
    for (const MapEntry& map : ZqTables::Maps()) {
        SCOPED_TRACE(map.code);
        // Found by the map's index, while the trace shows its code.
        const MiniMapDef* def = ZqMiniMaps::Get(map.index);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->W, 400);
        EXPECT_EQ(def->H, 400);
        // The definition's Sprite is the pack, and the picture is frame 0 of its group 0.
        EXPECT_NE(_skin.Get(def->Sprite, 0, 0), nullptr) << def->Sprite;
    }
}

TEST_F(SampleGameHud, TheDigitSheetIsASixteenBitPictureOfTheRightSize) {
    const Path file = SampleGameFolder() / "Assets" / "client" / "Effect" / "effectfont.dds";
    // Checked apart from decoding, so that a missing file isn't reported as a picture that can't
    // be read.
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto sheet = ZqDigitSheet::Decode(Files::ReadBytes(file));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Width, 512);
    EXPECT_EQ(sheet->Height, 256);
    // Something is drawn in the first digit's cell and nothing right of the words' band ends.
    int lit = 0;
    // The cell is 20 x 32 pixels at the sheet's origin. A pixel takes four bytes with alpha last,
    // so column 5 of row 2 has its alpha at (2 * 512 + 5) * 4 + 3 = 4119.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 20; ++x)
            lit += sheet->Rgba[(static_cast<size_t>(y) * 512 + static_cast<size_t>(x)) * 4 + 3] != 0;
    }
    // More than 40 of the cell's 640 pixels must have some alpha, so a few stray dots don't pass
    // for a digit.
    EXPECT_GT(lit, 40);
    // A single probe, at column 300 of row 70, which must be fully transparent.
    EXPECT_EQ(sheet->Rgba[(static_cast<size_t>(70) * 512 + 300) * 4 + 3], 0);
}

}  // namespace
}  // namespace zq
