// The radar and the big map over a small scene of the sample game: which characters get dots, the picture from the
// camera above, folding it away at once to the corner, and the big map's picture and arrow. The pictures go to
// ZQ_TEST_SHOTS when it is set.
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Primitives.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Mutant/ZqMutant.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqMover.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/HudStage.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/MapInfo.h"

namespace zq {
namespace {

class Radar : public HudStage {
protected:
    void SetUp() override {
        ZqLang::Set(GetParam().Language);
        Engine.AddCamera({0, 3, -9}, {0, 1.5f, 0});
        Engine.AddSun();
        // Ground with a lighter road across it, so that the picture from above has something to show.
        Engine.AddMesh(Primitives::Cube(), LitMaterial(Color::FromBytes(86, 128, 70, 255)),
                       {.Position = {0, -0.5f, 0}, .Scale = {200, 1, 200}});
        Engine.AddMesh(Primitives::Cube(), LitMaterial(Color::FromBytes(200, 180, 130, 255)),
                       {.Position = {0, 0.05f, 0}, .Scale = {6, 0.2f, 200}});
        Info.bounds_d3d = {.min = {-2000, 0, -2000}, .max = {2000, 100, 2000}};
        Hud = std::make_unique<ZqHud>(Skin, "DejaVu Sans");
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        login.Local = [this] { return &Local; };
        login.WorldCamera = [this] { return Camera::Main(Engine.GetScene()).Get(); };
        login.CameraYaw = [this] { return CameraYaw; };
        login.MapIndex = [this] { return MapIndex; };
        login.MapDescription = [this] { return &Info; };
        login.ViewOf = [this](const WorldEntity& e) -> const CharacterView* {
            const auto found = Views.find(e.Key());
            return found == Views.end() ? nullptr : found->second.Get();
        };
        login.Premium = [this] { return &Premium; };
        login.Autofarm = [this] { return &Farm; };
        login.Mutant = [this] { return &Mutant; };
        // The pointer is over nobody.
        Hud->Hovered = [] { return nullptr; };
        Hud->Bind(std::move(login));
    }
    void TearDown() override {
        Hud.reset();
        ZqUi::Defs.clear();
        ZqLang::Set("en");
    }

    EntityRef Add(ObjKind kind, uint32_t serial, glm::vec3 at) {
        World.OnAppear({.Kind = kind, .Serial = serial});
        EntityRef entity = World.TryGet(kind, serial);
        entity->Pos = at;
        return entity;
    }

    float CameraYaw = 0;
    int32_t MapIndex = 0;
    MapInfo Info;
    std::map<uint64_t, Handle<CharacterView>> Views;
    ZqPremium Premium{[this] { return _now; }};
    ZqAutofarm Farm{[this] { return _now; }};
    ZqMutant Mutant{[this] { return _now; }};

    ManualClock Ms{1000};
    ZqMover Mover{7, [](Bytes) { return true; }};
    LocalPlayer Local{Mover, Ms.AsClock(), {0, 0, 0}, 0};
};

TEST_P(Radar, ShowsTheGroundAndTheCharactersWithinHalfItsRange) {
    HudRadar& radar = *Hud->Radar;
    ASSERT_EQ(radar.Range(), 680);
    Add(ObjKind::Monster, 1, {339, 0, 0});
    Add(ObjKind::Monster, 2, {341, 0, 0});
    Add(ObjKind::Monster, 3, {0, 0, 100})->Dead = true;
    Add(ObjKind::Player, 4, {50, 0, 50})->StealthLook = StealthLook::Hidden;
    Add(ObjKind::Npc, 5, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Add(ObjKind::Npc, 6, {-120, 0, 80});
    Frames(3);
    EXPECT_EQ(radar.DotsShown, 2);
    ASSERT_TRUE(radar.PictureTarget());

    // The dots turn with the camera: the monster at the rim goes a quarter round.
    const auto dotAt = [&] {
        Element& area = radar.Radar->Rect("radar_area");
        for (size_t i = 0; i < area.ChildCount(); ++i) {
            const Element& dot = area.Child(i);
            if (dot.Name == "blip" && dot.ActiveSelf() && dot.As<CanvasImage>()->Tint().G < 0.5f)
                return Vec2(dot.Layout().Position.x, -dot.Layout().Position.y);
        }
        return Vec2(-1);
    };
    const Vec2 before = dotAt();
    CameraYaw = 90;
    Frames(1);
    const Vec2 after = dotAt();
    EXPECT_NE(before, after);
    EXPECT_NEAR(glm::distance(before, Vec2(47)), glm::distance(after, Vec2(47)), 1.5f);

    radar.ZoomIn();
    Frames(1);
    EXPECT_EQ(radar.DotsShown, 1);  // only the NPC at 144 stays within 170

    const Vec2i size = GetParam().Size;
    const Image shot = Engine.Shot(Format("radar-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    // The radar's case fills the top-right corner.
    const Color32 frame = shot.At(size.x - 146 + 10, size.y - 1 - 10);
    EXPECT_GT(frame.A, 0);
    EXPECT_LT(Brightness(frame), 200);
}

TEST_P(Radar, FoldingMovesItToTheCornerAtOnceAndStopsItsUpdates) {
    HudRadar& radar = *Hud->Radar;
    Frames(1);
    const float sw = Hud->SW();
    EXPECT_EQ(radar.Radar->Pos().x, sw - 146);
    radar.ToggleRadar();
    EXPECT_TRUE(radar.RadarCollapsed());
    EXPECT_EQ(radar.Radar->Size(), Vec2(30, 30));
    EXPECT_EQ(radar.Radar->Pos().x, sw - 30);
    Add(ObjKind::Monster, 1, {10, 0, 0});
    Frames(2);
    EXPECT_EQ(radar.DotsShown, 0);
    radar.ToggleRadar();
    EXPECT_EQ(radar.Radar->Pos().x, sw - 146);
    Frames(1);
    EXPECT_EQ(radar.DotsShown, 1);
}

TEST_P(Radar, TheBigMapShowsThePictureAndTheAvatarOrNothingWithoutOne) {
    HudRadar& radar = *Hud->Radar;
    radar.OpenMinimap();
    Frames(2);
    ASSERT_TRUE(radar.MinimapOpen());
    ASSERT_TRUE(radar.BigMapPicture);
    // The avatar at the middle of the ground stands at the middle of the picture.
    EXPECT_NEAR(radar.BigMapAvatar.x, 200, 0.5f);
    EXPECT_NEAR(radar.BigMapAvatar.y, 200, 0.5f);
    // The title bar names the map in the player's language.
    const MapEntry* map = ZqTables::Map(MapIndex);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(radar.BigMapTitle(), ZqLang::Data(map->name));
    EXPECT_FALSE(radar.BigMapTitle().empty());
    const Vec2i size = GetParam().Size;
    Engine.Shot(Format("bigmap-{0}x{1}-{2}", size.x, size.y, GetParam().Language));

    // Off the picture the arrow goes.
    Local.Pos = {2001, 0, 0};
    Frames(1);
    EXPECT_TRUE(std::isnan(radar.BigMapAvatar.x));
    // A map without a picture shows an empty frame.
    MapIndex = 99999;
    Local.Pos = {0, 0, 0};
    Frames(1);
    EXPECT_FALSE(radar.BigMapPicture);
    EXPECT_TRUE(std::isnan(radar.BigMapAvatar.x));
    EXPECT_EQ(radar.BigMapTitle(), "");
    radar.ToggleMinimap();
    EXPECT_FALSE(radar.MinimapOpen());
}

// Every map of the sample game is named whole in the radar's title bar, and no name is drawn under the fold button: a
// long one, such as the outpost's in Ukrainian, takes the bar's whole width.
TEST_P(Radar, EveryMapsNameReadsWholeAndClearOfTheFoldButton) {
    HudRadar& radar = *Hud->Radar;
    const Vec4 button = radar.Radar->RectOf("close_button");
    const Vec4 bar = radar.Radar->RectOf("frame");
    int named = 0;
    for (const MapEntry& map : ZqTables::Maps()) {
        if (map.name.empty()) continue;
        const std::string name = ZqLang::Data(map.name);
        SCOPED_TRACE(name);
        radar.SetMapName(&name);
        const Element& rect = radar.Radar->Rect("map_name");
        const zq::Label& label = *rect.As<zq::Label>();
        const Vec2 at = rect.Layout().Position, size = rect.Layout().SizeDelta;
        const float drawn = label.Measure().x;
        EXPECT_LE(drawn, size.x + 0.5f) << "the name is cut at size " << label.Style().Size;
        // The name is centred in its box; what is drawn of it lies between these.
        const float left = at.x + (size.x - drawn) / 2, right = left + drawn;
        EXPECT_GE(left, bar.x - 0.5f);
        EXPECT_LE(right, bar.x + bar.z + 0.5f) << "the name runs out of the radar";
        const bool besideTheButton = right <= button.x || left >= button.x + button.z;
        const bool aboveOrBelowIt = -at.y + size.y <= button.y || -at.y >= button.y + button.w;
        EXPECT_TRUE(besideTheButton || aboveOrBelowIt)
            << "the name, drawn from x " << left << " to " << right << ", lies under the fold button";
        ++named;
    }
    EXPECT_GT(named, 3);
}

TEST_P(Radar, NoticesTickerScanAndStrikeMarksAreDrawnAndTheirMarkupStaysText) {
    HudNotices& notices = *Hud->Notices;
    const int64_t start = static_cast<int64_t>((_now + 1.0 / 60) * 1000);
    notices.GmNotices.Push("[Notice] The gates open at <b>dusk</b>", ZqGmNoticeLines::NoticeArgb, start);
    notices.ShowNotice("Double experience tonight\nBring a friend");
    ASSERT_TRUE(notices.NoticeWindowShown());
    Hud->Radar->OpenMinimap();
    notices.StartRadarScan(start, 30);
    const std::vector<RadarBlip> found{
        {.Type = 0, .X = 300, .Z = 200}, {.Type = 3, .X = -800, .Z = 900}, {.Type = 1, .X = 2000, .Z = 0}};
    notices.Scan.Add(&found);
    notices.SetNukeMark(1, Vec3(-1000, 0, 1600));
    // The three status pills, as the services report them.
    Premium.Active = true;
    Premium.RemainAtReceipt = 3 * 86400 + 7200;
    Premium.ReceivedAt = _now;
    Farm.Active = true;
    Farm.Time = {
        .RemainAtReceipt = 5400, .UsedAtReceipt = 1800, .Limit = 7200, .ResetInAtReceipt = 30000, .ReceivedAt = _now};
    Mutant.Front.Phase = static_cast<uint8_t>(ZqMutant::Phase::Soon);
    Frames(40);
    EXPECT_TRUE(Hud->Pills->Premium->Visible() && Hud->Pills->Autofarm->Visible() && Hud->Pills->Mutant->Visible());
    EXPECT_EQ(notices.RadarBlipsShown, 2) << "the blip on the picture's edge is left out";
    EXPECT_GE(notices.TickerLinesShown, 1);
    ASSERT_FALSE(notices.GmNotices.Shown().empty());
    // The lines stand clear of the big map that is open over the middle of the screen, title bar included.
    const Vec2 mapAt = Hud->Radar->BigMap->Pos(), mapSize = Hud->Radar->BigMap->Size();
    for (const ZqGmNoticeLines::Line& line : notices.GmNotices.Shown()) {
        const float top = line.Y + notices.GmShift, bottom = top + line.H * line.Scale;
        EXPECT_TRUE(bottom <= mapAt.y || top >= mapAt.y + mapSize.y) << top << ".." << bottom << " on " << mapAt.y;
        EXPECT_GE(top, 0);
    }
    EXPECT_EQ(-Hud->Root()->Find("GmNotices")->Layout().Position.y, notices.GmShift);
    const Element* gm = Hud->Root()->FindDeep("gm_notice_0");
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->As<zq::Label>()->Text(), "[Notice] The gates open at \u2039b\u203Adusk\u2039/b\u203A");
    EXPECT_FALSE(gm->As<zq::Label>()->Style().Rich);
    const Vec2i size = GetParam().Size;
    Engine.Shot(Format("notices-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    // The strike's label gives grid squares of four picture pixels, counted from 3.
    bool labelled = false;
    for (int i = 0; i < 40 && !labelled; ++i) {
        Frames(1);
        const Element* area = Hud->Radar->OpenPictureArea();
        ASSERT_NE(area, nullptr);
        for (size_t c = 0; c < area->ChildCount(); ++c) {
            const zq::Label* label = area->Child(c).As<zq::Label>();
            labelled = labelled || (label && area->Child(c).ActiveSelf() && label->Text() == "28 13");
        }
    }
    EXPECT_TRUE(labelled);
    notices.SetNukeMark(1, Vec3(0));
    Frames(2);
    EXPECT_EQ(notices.NukeMarksShown, 0);
    // A long notice is cut into lines that each fit the ticker's band, spaces counted.
    notices.Ticker.Clear();
    notices.ShowNotice("The mutants are attacking our HQ! Defend the terminal before the third wave comes.");
    const Element* band = Hud->Root()->FindDeep("ticker_text");
    ASSERT_NE(band, nullptr);
    ASSERT_GE(notices.Ticker.Lines().size(), 2u);
    for (const ZqNoticeTicker::Line& line : notices.Ticker.Lines())
        EXPECT_LE(notices.TextW(line.Text), band->Layout().SizeDelta.x) << line.Text;
    // Closing the ticker hides its window until the next notice.
    notices.Ticker.Close();
    Frames(1);
    EXPECT_FALSE(notices.NoticeWindowShown());
    notices.ShowNotice("Again");
    Frames(1);
    EXPECT_TRUE(notices.NoticeWindowShown());
}

// The mutants' pill, whose line is longest while the terminal is attacked, never reaches under the notice window at
// the top centre, which stands in front of it and would hide the start of its words; once the window goes it goes
// back up to its place.
TEST_P(Radar, TheMutantsPillStandsClearOfTheNoticeWindow) {
    HudNotices& notices = *Hud->Notices;
    Mutant.Front = {.Phase = static_cast<uint8_t>(ZqMutant::Phase::Running), .Wave = 1, .Waves = 3, .Pct = 100};
    Mutant.Front.Seconds = 51;
    notices.ShowNotice("The mutants are attacking our HQ! Defend the terminal.");
    Frames(3);
    const HudPill& pill = *Hud->Pills->Mutant;
    ASSERT_TRUE(pill.Visible());
    const std::optional<Rect> window = notices.NoticeWindowRect();
    ASSERT_TRUE(window);
    const auto placed = [&pill] {
        const Vec2 at = pill.Pill()->Layout().Position;
        return Rect{at.x, -at.y, pill.Width(), HudPill::H};
    };
    EXPECT_FALSE(placed().Overlaps(*window))
        << pill.ShownText() << " from " << placed().X << " under the window to " << window->X + window->Width;
    notices.Ticker.Close();
    Frames(2);
    EXPECT_EQ(placed().Y, HudPills::Top);
}

// A notice that comes while the player has a merchant's window open at the top keeps clear of its title strip: it
// moves along the top to where it hides nothing, whole on the screen, or where no place holds it, goes behind the
// windows; once they close it is back in the middle.
TEST_P(Radar, TheNoticeWindowStandsClearOfAnOpenWindowAtTheTop) {
    HudNotices& notices = *Hud->Notices;
    notices.ShowNotice("The airship for Ether dock waits at Hearthvale dock.");
    Frames(2);
    const float sw = Hud->SW();
    const auto centred = [&] {
        const std::optional<Rect> at = notices.NoticeWindowRect();
        return at && std::abs(at->X + at->Width / 2 - sw / 2) <= 1;
    };
    EXPECT_TRUE(centred());
    // Where the NPC service windows open: their right edge 243 from the screen's.
    Element& shop = ZqUi::NewRect("CGUIShopWindow", *Hud->Root(), sw - 471, 0, 228, 395);
    Frames(2);
    const std::optional<Rect> window = notices.NoticeWindowRect();
    ASSERT_TRUE(window);
    const Element& notice = *Hud->Root()->Find("CGUINoticeWindow");
    // At 1280 the row holds it beside the window, clear of the gauges too; at 1024 it does not, and the notice stands
    // behind the window.
    const Rect board{sw - 471, 0, 228, 395};
    const Rect gauges = Hud->Root()->Find("CGUIGaugeExpWindow") ? Hud->Root()->Find("CGUIGaugeExpWindow")->ScreenRect()
                                                                : Rect{0, 0, 222, 68};
    if (sw >= 1280) {
        EXPECT_FALSE(window->Overlaps(board)) << "the notice from " << window->X << " to " << window->X + window->Width;
        EXPECT_GE(window->X, gauges.Width);
        EXPECT_LE(window->X + window->Width, sw);
    } else {
        EXPECT_TRUE(centred());
        EXPECT_LT(notice.SiblingIndex(), shop.SiblingIndex());
    }
    // With a second window at the top left of the middle no stretch of the row holds the notice: it keeps the middle
    // and stands behind both, whose title strips then show whole.
    Element& other = ZqUi::NewRect("CGUIOtherWindow", *Hud->Root(), 40, 0, sw / 2 - 60, 120);
    // A notice that comes now is brought to the front as it opens.
    notices.ShowNotice("The mutants are attacking our HQ!");
    Frames(2);
    EXPECT_TRUE(centred());
    EXPECT_LT(notice.SiblingIndex(), shop.SiblingIndex());
    EXPECT_LT(notice.SiblingIndex(), other.SiblingIndex());
    other.SetActive(false);
    shop.SetActive(false);
    Frames(2);
    EXPECT_TRUE(centred());
}

// The target frame stands just under the notice, its top edge a unit into the notice's row: selecting a monster
// leaves the notice in the middle and in front, where it used to jump aside at 1280 wide and go behind at 1024.
TEST_P(Radar, SelectingAMonsterLeavesTheNoticeWhereItStands) {
    HudNotices& notices = *Hud->Notices;
    notices.ShowNotice("The airship for Ether dock waits at Hearthvale dock.");
    Frames(2);
    const std::optional<Rect> before = notices.NoticeWindowRect();
    const Element& notice = *Hud->Root()->Find("CGUINoticeWindow");
    const int order = notice.SiblingIndex();
    Combat.Target = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Monster, .Serial = 5, .Name = "Hog"});
    Frames(2);
    ASSERT_TRUE(Hud->Target->TargetFrameRect()) << "the target frame shows";
    const std::optional<Rect> after = notices.NoticeWindowRect();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->X, before->X);
    EXPECT_EQ(notice.SiblingIndex(), order);
}

// Two townsfolk side by side in the square, the farther a little behind the nearer: their titles are not drawn over
// each other, and the nearer one keeps its place over its head.
TEST_P(Radar, TheTitlesOfTwoNpcsSideBySideDoNotCross) {
    ASSERT_GE(ZqTables::Stores().size(), 2u);
    const auto npc = [&](uint32_t serial, Vec3 at, const StoreEntry& store) {
        World.OnAppear({.Kind = ObjKind::Npc, .Serial = serial});
        World.TryGet(ObjKind::Npc, serial)->StoreIndex = static_cast<uint16_t>(store.index);
        const NodeHandle node = Engine.GetScene().Create("npc");
        node->SetPosition(at);
        Views[WorldEntity::Keyof(ObjKind::Npc, serial)] = node->Add<CharacterView>();
    };
    npc(1, {0, 0, 3}, ZqTables::Stores()[0]);
    Frames(2);
    HudNpcNames& names = *Hud->NpcNames;
    ASSERT_EQ(names.NpcNamesShown, 1);
    const auto drawn = [&] {
        std::vector<Rect> titles;
        const Element& layer = *Hud->Root()->Find("NpcNames");
        for (size_t i = 0; i < layer.ChildCount(); ++i) {
            const Element& title = layer.Child(i);
            if (!title.ActiveSelf()) continue;
            const float w = title.As<zq::Label>()->Measure().x;
            const Vec2 at = title.Layout().Position;
            titles.push_back({at.x + 150 - w / 2, -at.y, w, 16});
        }
        return titles;
    };
    const Rect alone = drawn().at(0);
    npc(2, {0.4f, 0, 4}, ZqTables::Stores()[1]);
    Frames(2);
    ASSERT_EQ(names.NpcNamesShown, 2);
    const std::vector<Rect> both = drawn();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_FALSE(both[0].Overlaps(both[1])) << both[0].Y << " and " << both[1].Y;
    EXPECT_EQ(both[0].Y, alone.Y) << "the nearer title stays over its head";
}

TEST_P(Radar, NpcsCarryTheirTitlesUntilTheyLeaveTheWorld) {
    ASSERT_FALSE(ZqTables::Stores().empty());
    const StoreEntry& store = ZqTables::Stores().front();
    const auto npc = [&](uint32_t serial, Vec3 at, uint16_t storeIndex) {
        World.OnAppear({.Kind = ObjKind::Npc, .Serial = serial});
        World.TryGet(ObjKind::Npc, serial)->StoreIndex = storeIndex;
        const NodeHandle node = Engine.GetScene().Create("npc");
        node->SetPosition(at);
        Views[WorldEntity::Keyof(ObjKind::Npc, serial)] = node->Add<CharacterView>();
    };
    npc(1, {1, 0, 3}, static_cast<uint16_t>(store.index));
    npc(2, {0, 0, -30}, 9999);  // behind the camera
    Frames(2);
    HudNpcNames& names = *Hud->NpcNames;
    ASSERT_EQ(names.NpcNamesShown, 1);
    EXPECT_EQ(names.NpcNamesShownText.front(), HudNpcNames::NpcTitle(&store));
    EXPECT_EQ(HudNpcNames::NpcTitle(nullptr), ZqLang::T(900018, "Unknown NPC"));
    const Vec2i size = GetParam().Size;
    Engine.Shot(Format("npcnames-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    World.OnRemove({.Kind = ObjKind::Npc, .Serial = 1});
    Frames(1);
    EXPECT_EQ(names.NpcNamesShown, 0);
    EXPECT_EQ(Hud->Root()->Find("NpcNames")->FindDeep("npc_name"), nullptr);
}

TEST_P(Radar, TheWarShowsTheStoneTheClockAndABannerThatEndsIt) {
    HudWar& war = *Hud->War;
    Frames(1);
    war.ShowCrystalHp({5000, 10000, 12000});
    EXPECT_TRUE(war.CrystalHpOpen());
    ASSERT_NE(war.CrystalHpRoot(), nullptr);
    EXPECT_EQ(war.CrystalHpRoot()->Layout().Position, Vec2(18, -71)) << "below the gauges";
    EXPECT_EQ(war.CrystalRates, (std::array<float, 3>{0.5f, 1, 1}));
    war.ShowBattleTime(90, true, 2266);
    EXPECT_TRUE(war.BattleTimeOpen());
    EXPECT_EQ(war.BattleTimeText.substr(0, 2) + war.BattleTimeText.substr(3), "0001");
    war.ShowBattleBanner(1, 2);
    // The word piece is lettered in the player's language.
    const Element* word = Hud->Root()->FindDeep("word");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->As<CanvasImage>()->GetSprite(), Skin.Get(HudWar::WordPack(GetParam().Language), 1, 0));
    EXPECT_NE(word->As<CanvasImage>()->GetSprite(), nullptr);
    Frames(10);
    const Vec2i size = GetParam().Size;
    Engine.Shot(Format("war-{0}x{1}-{2}", size.x, size.y, GetParam().Language));
    EXPECT_TRUE(war.BannerShown());
    Frames(180);  // three seconds
    EXPECT_FALSE(war.BannerShown());
    EXPECT_FALSE(war.BattleTimeOpen()) << "a banner of a positive number ends the clock";
    EXPECT_EQ(war.BannersShown, 1);
    war.ShowBattleTime(3700, false, 0);
    EXPECT_EQ(war.BattleTimeText.substr(0, 2) + war.BattleTimeText.substr(3), "0101");
    war.ShowBattleBanner(0, 0);
    Frames(180);
    EXPECT_TRUE(war.BattleTimeOpen()) << "banner 0 leaves the clock";
    war.HideCrystalHp();
    EXPECT_FALSE(war.CrystalHpOpen());
}

INSTANTIATE_TEST_SUITE_P(Screens, Radar,
                         testing::Values(HudScreen{{1280, 720}, "en"}, HudScreen{{1024, 640}, "en"},
                                         HudScreen{{1280, 720}, "uk"}, HudScreen{{1024, 640}, "uk"}),
                         [](const testing::TestParamInfo<HudScreen>& info) {
                             return Format("{0}x{1}{2}", info.param.Size.x, info.param.Size.y,
                                           info.param.Language == "uk" ? "Ukrainian" : "English");
                         });

}  // namespace
}  // namespace zq
