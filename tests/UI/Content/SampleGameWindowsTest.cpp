// Everything of the sample game that the play windows name: their layouts with the elements and sprites of the
// frame, and the title texts in both languages. A missing one would draw nothing.
#include <map>

#include <gtest/gtest.h>

#include "Game/Badges/ZqBadges.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Gestures/ZqGestures.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"

namespace zq {
namespace {

struct Named {
    std::string_view Class;
    std::vector<std::string_view> Ids;
};

const Named Layouts[] = {
    {"CGUIInventoryWindow", {"title_bar", "close_button"}},
    {"CGUIInventoryBoard", {"title_bar", "close_button"}},
    {"CGUISkillWindow", {"title_bar", "close_button", "resize_grip"}},
    {"CGUIForceWindow", {"title_bar", "close_button", "resize_grip"}},
    {"CGUIShopWindow",
     {"title_bar", "close_button", "tab_purchase", "tab_purchase_label", "tab_sell", "tab_sell_label", "mode_label",
      "slots", "page_prev", "page_text", "page_next", "rizazi_label", "rizazi_total", "gold_label", "gold_total",
      "ok_button", "ok_label"}},
    {"CGUIPartyWindow", {"title_bar", "count_text", "lock_button", "lock_label", "loot_mode"}},
    {"CGUIPartyMemberInfo",
     {"level", "name", "hp_gauge", "fp_gauge", "sp_gauge", "kick_button", "leader_change_button", "effect_icons_row0",
      "effect_icons_row1"}},
    {"CGUITrunkWindow", {"background", "title_bar", "close_button"}},
    {"CGUITradeWindow", {"background", "title_bar", "close_button"}},
    {"CGUIItemUpgradeWindow", {"background", "title_bar", "close_button"}},
    {"CGUIMacroWindow", {"background", "title_bar", "close_button"}},
    {"CGUICharInfoWindow", {"title_bar", "close_button", "help_button", "resize_grip"}},
    {"CGUIDungeonGateWindow", {"background", "title_bar", "close_button", "help_button"}},
    {"CGUIGuildWindow", {"title_bar", "close_button"}},
    {"CGUIUnitControlBoard", {"background", "selection", "arm_weapon", "shoulder_weapon", "leave"}},
    {"CGUIUnitStoreWindow",
     {"title_bar", "close_button", "unit_list", "entry_icon_frame", "entry_name_bar", "take_out_button"}},
    {"CGUIUnitTuningWindow",
     {"top_panel",          "parts_panel",    "ammo_panel",      "title_bar",      "close_button",
      "help_button",        "frame_item",     "repair_button",   "tab_parts",      "tab_ammo",
      "category_box",       "candidate_prev", "candidate_slots", "candidate_next", "part_select_highlight",
      "part_change_marker", "magazine_slots", "pack_slots",      "confirm_button", "cancel_button"}},
    {"CGUIEquipWindow",
     {"slot_helmet", "slot_upper", "slot_lower", "slot_weapon", "slot_shoes", "slot_cloak", "slot_shield",
      "slot_gloves", "slot_ring1", "slot_ring2", "slot_amulet1", "slot_amulet2", "slot_bullet1", "slot_bullet2"}},
    {"CGUIInventoryWindow",
     {"bag_button", "single_bag_toggle", "currency_label", "rizazi_value", "gold_label", "gold_value"}},
    {"CGUIInventoryBoard", {"title", "slot", "slot_unusable_overlay", "slot_lock_overlay", "slot_mark_overlay"}},
    {"CGUIPostListWindow",
     {"background", "title_bar", "close_button", "hint", "header_order", "header_name", "header_title", "check_all",
      "rows", "row_icon", "row_check", "write_button", "delete_button", "read_button", "legend"}},
    {"CGUIPostReadWindow",
     {"background", "title_bar", "close_button", "hint", "sender_label", "sender", "title_label", "mail_title",
      "content", "gold_label", "item_slot_bg", "item", "item_highlight", "receive_button", "reply_button",
      "delete_button", "ok_button"}},
    {"CGUIPostWriteWindow",
     {"background", "title_bar", "close_button", "hint", "receiver_label", "title_label", "gold_label", "receiver",
      "mail_title", "content", "gold_input", "item_slot_bg", "item", "item_highlight", "send_button", "cancel_button"}},
    {"CGUICashShopWindow",
     {"frame",      "close_button", "combo",     "event_combo",    "cell",      "cell_ribbon", "cell_card", "cell_icon",
      "cell_badge", "cell_name",    "cell_info", "refresh_button", "page_prev", "page_text",   "page_next", "credits",
      "buy_board",  "buy_name",     "buy_card",  "buy_icon",       "buy_info",  "buy_button",  "buy_close"}},
    {"CGUICashSetPlusEventWindow",
     {"frame", "title", "close_button", "advert", "rate", "mode_button", "slot_combo", "slot_icon", "total",
      "discounted", "purchase_button", "reset_button"}},
    {"CGUIItemSaleWindow", {"mascot", "panel", "event_icon", "message"}},
    {"CGUILinkWindow",
     {"page[i].bg", "page[i].key_labels", "page_next_button", "page_prev_button", "page[i].slot", "current_page_number",
      "expand_button", "show_all_pages_button", "page[i].disable_button", "page[i].select_zone", "page[i].number"}},
};

/// Sprites that the windows set from code rather than from their layouts.
constexpr ZqSpriteRef CodeSprites[] = {
    {6, 1, 0},  {6, 1, 1},  {6, 1, 2},  {6, 1, 3},   {6, 1, 4},
    {6, 1, 5},                                      // the bag buttons, open and shut, by race
    {6, 2, 0},  {6, 2, 12},                         // the first and last empty-slot pictures
    {1, 7, 14},                                     // the auction's mark on a bag slot
    {4, 24, 8}, {4, 24, 9},                         // the expand button's states
    {17, 1, 4}, {1, 0, 6},  {1, 0, 7},  {1, 0, 8},  // the gate's key slot and open button
    {4, 10, 0}, {4, 10, 1}, {1, 4, 1},  {1, 9, 4},   {1, 9, 5},
    {1, 1, 7},  // the buddy window, its mark, tabs, buttons
    {1, 8, 6},  {1, 8, 7},  {1, 8, 8},  {1, 8, 9},   {1, 8, 10},
    {1, 8, 11},  // the money slider
    {6, 10, 3}, {6, 10, 4}, {6, 10, 5}, {6, 10, 6},  {6, 10, 7},
    {1, 9, 2},  {1, 9, 3},  // the mail rows and ticks
    {18, 3, 0}, {18, 3, 2}, {18, 3, 3}, {18, 3, 4},  {18, 3, 5},
    {18, 3, 6},  // the unit control board
    {18, 3, 7}, {30, 0, 1}, {30, 0, 4}, {30, 0, 5},  {30, 0, 6},
    {30, 0, 7}, {30, 0, 8},                                      // the cash shop's board, badges, notice
    {30, 1, 0}, {30, 1, 5}, {30, 1, 6}, {30, 1, 11},             // its ribbons and cards by category
    {6, 9, 1},  {6, 9, 2},  {6, 9, 3},  {6, 9, 4},   {6, 9, 5},  // the macro window's slot frame, chat line and marks
};

/// Each text in both languages, with the number of placeholders that its filler hands it.
void ExpectTexts(std::span<const std::pair<int, int>> texts) {
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const auto& [id, placeholders] : texts) {
            const std::string text = ZqStep3Data::Text(id);
            EXPECT_FALSE(text.empty()) << id;
            if (language == "uk") EXPECT_TRUE(ZqLang::Text(id)) << id;
            const auto filled = std::ranges::count_if(Placeholders(text), [](std::string_view p) { return p != "%%"; });
            EXPECT_EQ(filled, placeholders) << id << ": " << text;
        }
    }
}

class SampleGameWindows : public testing::Test {
protected:
    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};

    void TearDown() override {
        ZqUi::Defs.clear();
        ZqLang::Set("en");
    }
};

TEST_F(SampleGameWindows, EveryLayoutHasItsFrameAndEverySpriteIsThere) {
    for (const Named& layout : Layouts) {
        SCOPED_TRACE(layout.Class);
        const Json* def = ZqUi::LoadDef(layout.Class);
        ASSERT_NE(def, nullptr);
        std::set<std::string> ids;
        for (const Json& element : (*def)["elements"].Items()) {
            ids.insert(element.Str("id"));
            if (element.Has("sprite"))
                EXPECT_NE(_skin.Get(ZqSpriteRef::From(element["sprite"])), nullptr) << element.Str("id");
            for (const JsonMember& state : element["states"].Members())
                EXPECT_NE(_skin.Get(ZqSpriteRef::From(state.Value)), nullptr) << element.Str("id") << " " << state.Key;
        }
        for (const std::string_view id : layout.Ids)
            EXPECT_TRUE(ids.contains(std::string(id))) << id;
    }
}

TEST_F(SampleGameWindows, EverySpriteThatTheWindowsSetFromCodeIsThere) {
    for (const ZqSpriteRef& ref : CodeSprites)
        EXPECT_NE(_skin.Get(ref), nullptr) << ref.Pack << "/" << ref.Group << "/" << ref.Frame;
}

TEST_F(SampleGameWindows, TheNamePlatesFindTheirBadges) {
    for (const std::string_view image : ZqBadges::Images) {
        const SpritePtr badge = _skin.Get(image, 0, 0);
        ASSERT_NE(badge, nullptr) << image;
        EXPECT_EQ(_skin.Size(image, 0, 0), Vec2(ZqBadges::W, ZqBadges::H)) << image;
    }
}

TEST_F(SampleGameWindows, EveryTitleExistsInEnglishAndUkrainian) {
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id :
             {855, 856, 966, 1147, 1350, 1155, 967, 447, 448, 449, 10, 11, 12, 881, 884, 889, 895, 900, 875, 876, 1157,
              886, 887, 990, 991, 992, 993, 994, 995, 996, 997, 998, 999, 861, 964, 965, 1840, 1841, 1849, 1850, 1851,
              1852, 1853, 1854, 1855, 1856, 1859, 1860, 1861, 1862, 1863, 1864, 1865, 1866, 1867, 1868, 1869, 1876,
              1877, 1878, 1879, 1880, 1886, 1887, 1888, 1889, 1920, 1942, 1943, 1944, 1945, 1947, 968, 970, 971, 972,
              470, 471, 472, 474, 476, 477, 480, 460, 461, 464, 465, 468,
              // The dungeon gate: its window, its answers and every error of the dark hole.
              2557, 2558, 2474, 2565, 1885, 574, 575, 576, 577, 578, 579, 580, 581, 582, 583, 584, 2109, 2110, 2111,
              2112, 2113, 2114, 2115, 2311, 2475,
              // The buddy window, its dialog, answers, notices and errors.
              1662, 1663, 2386, 1664, 1665, 1666, 1160, 1667, 1551, 1553, 106, 107, 1531, 1532, 1533, 2752, 2753, 1370,
              1554, 1628, 1629, 1630, 1631, 1632, 1633, 1634, 1685,
              // The mailbox, its boxes, events, refusals and errors.
              9, 364, 453, 861, 862, 2390, 2706, 2707, 2708, 2766, 2767, 2768, 2769, 2770, 2771, 2772, 2773, 2774, 2916,
              2917, 2932, 2933, 2934, 2937, 2939, 2942, 2944, 2945, 2946, 2948, 3012, 3013, 3014, 3015, 3016, 3017,
              3018, 3019, 3020, 3021, 3022, 3023, 3024, 3025, 3026, 3027, 3028, 3029, 3030, 3031, 3032, 3033, 3034,
              3035, 3036, 3037, 3038, 3039, 3040, 3041, 3042, 3057, 3105, 3123, 3124, 3296, 3496, 3497, 3498,
              // Battle units: the menu of a parked unit, the storehouse and the answers of the garage.
              1162, 1163, 1164, 1032, 1033, 1034, 482, 483, 125, 150, 657, 658, 659, 660, 661, 662, 664, 665, 666, 667,
              670, 1400, 1787,
              // The workshop: its window, its tips and its answers.
              1035, 1036, 1037, 1038, 1039, 1040, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052,
              1053, 1054, 1055, 862, 883, 891, 893, 899, 904, 103, 485, 486, 656, 86, 87, 88, 89, 90}) {
            EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
            if (language == "uk") EXPECT_TRUE(ZqLang::Text(id)) << id;
        }
    }
}

TEST_F(SampleGameWindows, EverySpriteThatTheWindowsNameInCodeIsThere) {
    struct Run {
        int Pack, Group, First, Last;
    };
    // The storage's boards, tabs, buttons and slots, the page board, the party window's loot-mode buttons, and the
    // trade window's board, lock and confirm lights and slot backings; the workshop's category icons, empty-slot
    // pictures, ammunition frames and locks, and its part and bullet icon pages.
    const Run runs[] = {{25, 0, 0, 9}, {25, 1, 3, 3}, {1, 1, 0, 6},  {1, 1, 12, 15}, {1, 4, 9, 9},
                        {1, 6, 0, 6},  {1, 9, 0, 1},  {4, 6, 8, 13}, {16, 0, 0, 4},  {6, 0, 9, 9},
                        {18, 1, 0, 5}, {18, 2, 0, 7}, {6, 0, 7, 12}, {19, 0, 0, 6}};
    for (const Run& run : runs)
        for (int frame = run.First; frame <= run.Last; ++frame)
            EXPECT_NE(_skin.Get(run.Pack, run.Group, frame), nullptr) << run.Pack << "/" << run.Group << "/" << frame;
}

TEST_F(SampleGameWindows, TheQuestWindowsFindTheirLayoutsSpritesPortraitsAndTexts) {
    for (const std::string_view layout : {"CGUIBriefingWindow", "CGUIQuestRewardWindow", "CGUIJournalWindow"})
        EXPECT_NE(ZqUi::LoadDef(layout), nullptr) << layout;
    // The frame's strips with and without portrait, the portrait's overlay, the close button and the highlight.
    for (const ZqSpriteRef& ref :
         {ZqSpriteRef{1, 4, 3}, ZqSpriteRef{1, 4, 4}, ZqSpriteRef{1, 9, 6}, ZqSpriteRef{1, 9, 7}, ZqSpriteRef{1, 9, 8},
          ZqSpriteRef{1, 0, 15}, ZqSpriteRef{1, 0, 16}, ZqSpriteRef{1, 0, 17}, ZqSpriteRef{6, 0, 12}})
        EXPECT_NE(_skin.Get(ref), nullptr) << ref.Pack << "/" << ref.Group << "/" << ref.Frame;
    // The journal's board, rows, tabs, marks and tracker switch.
    for (int frame = 0; frame <= 13; ++frame)
        EXPECT_NE(_skin.Get(6, 7, frame), nullptr) << "6/7/" << frame;
    // Every people's quest giver: an idle sheet of 4 x 2 and a gesture sheet of 4 x 4 cells of 128.
    for (const std::string_view pack : {"npc/bel_general", "npc/cor_general", "npc/acc_general"}) {
        EXPECT_EQ(_skin.Size(pack, 0, 0), Vec2(512, 256)) << pack;
        EXPECT_EQ(_skin.Size(pack, 0, 1), Vec2(512, 512)) << pack;
    }
    ZqLang::Set("uk");
    EXPECT_EQ(ZqLang::Data("Battle Dungeon"), "Бойове підземелля") << "the tracker's dungeon tab";
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id :
             {106, 1059, 1073, 1075, 1077, 1078, 1079, 1080, 1081, 1224, 2034, 854, 420, 9, 10, 11, 12, 866, 867, 868,
              856, 97, 869, 723, 415, 418,
              // the journal
              3, 4, 5, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1070, 1071, 1072, 2047, 2048, 2049, 2050}) {
            EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
            if (language == "uk") EXPECT_TRUE(ZqLang::Text(id)) << id;
        }
    }
}

/// The dungeon mission on the HUD: its clock's layout, the button, the banner pieces lettered in each language, the
/// popup's plate, the briefing's race-manager portraits and the texts.
TEST_F(SampleGameWindows, TheMissionWindowFindsItsLayoutSpritesAndTexts) {
    EXPECT_NE(ZqUi::LoadDef("CGUIBattleTime"), nullptr);
    EXPECT_GT(_skin.Size(6, 7, 15).x, 0) << "the button";
    EXPECT_GE(_skin.Size(1, 7, 18).x, 80) << "the popup's plate holds its text";
    for (const std::string_view pack : {"dungeon", "lang/en/dungeon", "lang/uk/dungeon"})
        for (int frame = 0; frame <= 3; ++frame)
            EXPECT_GT(_skin.Size(pack, 0, frame).x, 100) << pack << " " << frame;
    // The guild battle window's day buttons, lettered "today" and "tomorrow" in each language.
    for (const std::string_view pack : {"lang/en/guild", "lang/uk/guild"})
        for (int frame = 2; frame <= 5; ++frame)
            EXPECT_EQ(_skin.Size(pack, 1, frame), Vec2(136, 40)) << pack << " " << frame;
    for (const std::string_view pack : {"npc/bel_race_mgr", "npc/cor_race_mgr", "npc/acc_race_mgr"})
        EXPECT_EQ(_skin.Size(pack, 0, 1), Vec2(512, 512)) << pack;
    std::map<std::string, std::string> english;
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id : {2165, 2167, 2265, 2089}) {
            EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
            if (language == "uk") EXPECT_TRUE(ZqLang::Text(id)) << id;
        }
        for (const std::string_view code : {"DH_BURROW_01", "DH_BURROW_02", "DH_BURROW_03"}) {
            const std::optional<std::string> desc = ZqDarkHole::Desc(std::string(code));
            ASSERT_TRUE(desc) << code;
            if (language == "en") english[std::string(code)] = *desc;
            if (language == "uk") EXPECT_NE(*desc, english[std::string(code)]) << code << " in Ukrainian";
        }
    }
}

/// The gate's texts, its word for an Open pressed without a key among them, the briefing button's two labels, and
/// the mission's way out: its two labels and the question before a give-up.
TEST_F(SampleGameWindows, TheGateAndTheBriefingButtonFindTheirTexts) {
    const std::pair<int, int> texts[] = {{2557, 0}, {2558, 0}, {2474, 0}, {2247, 0}, {106, 0}, {1059, 0}};
    ExpectTexts(texts);
    const std::pair<int, std::string_view> own[] = {
        {901985, "Put a dungeon key into the gate's slot first."},
        {ZqMissionStateWin::TextGiveUp, ZqMissionStateWin::GiveUpEnglish},
        {ZqMissionStateWin::TextClearOut, ZqMissionStateWin::ClearOutEnglish},
        {ZqMissionStateWin::TextAskGiveUp, ZqMissionStateWin::AskGiveUpEnglish},
    };
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const auto& [id, english] : own) {
            const std::optional<std::string> text = ZqLang::Text(id);
            ASSERT_TRUE(text) << id;
            EXPECT_EQ(*text == english, language == "en") << id;
        }
    }
}

/// The macro window's tabs, rows, set titles and launcher tips, and its refusals, in both languages.
TEST_F(SampleGameWindows, TheMacroWindowFindsItsTexts) {
    const std::pair<int, int> texts[] = {{2438, 1}, {2439, 1}, {2440, 0}, {2441, 0}, {2442, 0}, {2443, 0},
                                         {2444, 0}, {2445, 0}, {2446, 0}, {2470, 1}, {2284, 0}, {2285, 0},
                                         {2286, 0}, {2287, 0}, {2288, 0}, {2309, 0}, {2569, 0}, {130, 0}};
    ExpectTexts(texts);
}

/// The character window draws its tabs, boards, rows, bars and gesture icons in code: each picture at the size that it
/// is drawn at, and every text of its sections, rows, tips and gesture names in both languages.
TEST_F(SampleGameWindows, TheCharacterWindowFindsItsArtAndTexts) {
    const std::pair<ZqSpriteRef, Vec2> sprites[] = {
        {{6, 3, 0}, {34, 34}},  {{6, 3, 1}, {34, 34}},  {{6, 3, 2}, {200, 16}}, {{6, 3, 3}, {200, 17}},
        {{6, 3, 4}, {66, 11}},  {{6, 3, 5}, {200, 17}}, {{6, 3, 6}, {50, 9}},   {{6, 3, 9}, {50, 9}},
        {{1, 5, 0}, {207, 18}}, {{1, 5, 1}, {207, 18}}, {{1, 2, 0}, {12, 8}},   {{1, 2, 3}, {12, 8}},
        {{1, 4, 2}, {218, 14}}, {{1, 7, 6}, {136, 34}}, {{1, 7, 3}, {126, 9}},  {{6, 8, 0}, {116, 222}},
    };
    for (const auto& [ref, size] : sprites)
        EXPECT_EQ(_skin.Size(ref.Pack, ref.Group, ref.Frame), size) << ref.Pack << " " << ref.Group << " " << ref.Frame;
    const Vec2 page = _skin.Size(8, 0, 27);
    EXPECT_GE(page.x * page.y, 18 * 64 * 64) << "a cell for each gesture, numbered from 1";

    std::vector<std::pair<int, int>> texts{{1122, 1}, {1123, 0}, {1124, 0}, {1125, 0}, {1126, 0}, {1127, 0}, {126, 0}};
    for (int id = 1087; id <= 1121; ++id)
        texts.emplace_back(id, 0);
    ExpectTexts(texts);
    ZqLang::Set("uk");
    ZqLang::WaitData();
    for (const Gesture& gesture : ZqGestures::All)
        EXPECT_NE(ZqLang::Data(gesture.Name), gesture.Name) << gesture.Name << " in Ukrainian";
}

/// The auction's windows are drawn in code: every sprite that they name, and every game text of their labels,
/// questions and answers, in both languages, with the placeholders that their fillers expect.
TEST_F(SampleGameWindows, TheAuctionWindowsFindTheirSpritesAndTexts) {
    const ZqSpriteRef sprites[] = {{1, 4, 0},  {1, 4, 1},  {1, 4, 8},  {1, 0, 0},  {1, 0, 1},  {1, 0, 2}, {1, 0, 11},
                                   {1, 0, 12}, {1, 0, 13}, {1, 0, 15}, {1, 0, 16}, {1, 0, 17}, {1, 7, 8}, {1, 7, 2},
                                   {1, 9, 2},  {1, 9, 3},  {1, 1, 0},  {1, 1, 1},  {1, 1, 2},  {1, 1, 8}, {1, 1, 9},
                                   {1, 1, 10}, {6, 0, 11}, {16, 0, 6}, {16, 1, 0}};
    for (const ZqSpriteRef& ref : sprites)
        EXPECT_NE(_skin.Get(ref), nullptr) << ref.Pack << "/" << ref.Group << "/" << ref.Frame;
    // Each text with the number of placeholders that its filler hands it.
    const std::pair<int, int> texts[] = {
        {10, 0},   {11, 0},   {12, 0},   {97, 0},   {106, 0},  {107, 0},  {347, 0},  {480, 0},  {494, 0},  {722, 0},
        {852, 0},  {896, 0},  {899, 0},  {902, 0},  {971, 0},  {1189, 0}, {1190, 0}, {1334, 0}, {1514, 0}, {1518, 0},
        {1536, 0}, {1540, 0}, {1641, 0}, {1642, 0}, {1643, 0}, {1644, 0}, {1645, 0}, {1646, 0}, {1647, 0}, {1648, 0},
        {1649, 0}, {1650, 0}, {1651, 0}, {1652, 0}, {1653, 0}, {1654, 0}, {1655, 0}, {1656, 0}, {1657, 0}, {1658, 0},
        {1675, 0}, {1676, 0}, {1678, 0}, {1687, 0}, {1688, 0}, {1737, 0}, {1743, 0}, {1744, 0}, {1745, 7}, {1746, 0},
        {1754, 5}, {1762, 0}, {1763, 0}, {1764, 0}, {1891, 0}, {1892, 5}, {1894, 0}, {1895, 0}, {1897, 0}, {1899, 0},
        {1900, 0}, {1901, 0}, {1902, 1}, {1910, 0}, {1913, 1}, {1922, 0}, {1924, 0}, {1935, 1}, {1963, 2}, {1966, 3},
        {1967, 1}, {2092, 0}, {2093, 6}, {2094, 4}, {2095, 1}, {2592, 0}, {2594, 0}, {2675, 0}, {2676, 1}, {2724, 0},
        {2725, 0}, {2726, 0}, {2727, 0}, {2734, 0}, {2851, 0}, {2852, 4}, {2910, 0}, {3107, 0}, {3215, 3}, {3216, 3},
        {3217, 3}, {3218, 3}, {3219, 3}, {3220, 1}, {3221, 2}, {3222, 0}, {3342, 0}, {3343, 0}, {3344, 0}, {3346, 0},
        {3347, 0}, {3348, 0}, {3349, 0}, {2859, 0}, {2860, 0}, {2861, 0}, {2862, 0}, {2863, 0}, {2864, 0}, {2865, 0},
        {2866, 0}, {2867, 0}, {2869, 0}, {1925, 0}, {47, 0},   {17, 0},   {18, 0},   {33, 0}};
    ExpectTexts(texts);
    for (const std::string_view language : {"en", "uk"}) {
        ZqLang::Set(language);
        for (const int id : {905400, 905401, 905402, 905403, 905404, 905405, 905406, 905407, 905408, 905409, 905410,
                             905411, 905412, 905413, 905414, 905415, 905420, 905421, 901831})
            EXPECT_TRUE(ZqLang::Text(id)) << id;
    }
}

}  // namespace
}  // namespace zq
