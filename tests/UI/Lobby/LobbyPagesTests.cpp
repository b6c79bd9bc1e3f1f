/*
 * Runs the lobby's pages against a fake host and a login pack of tiny frames, and checks sprites,
 * texts and positions of elements found by name. The host holds what the lobby reads from outside,
 * such as the session, the clock, the input and the maps. A change made there shows only after the
 * next Update, while clicks and choices are called on the lobby directly. The animation of sprite
 * sheets is tested alone, without a lobby.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Support/UI/FakeLobbyHost.h"
#include "Support/UI/UiFixture.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Lobby/ZqSheetAnim.h"

namespace zq {
namespace {

/// A login pack of small frames: group 3 has the pictures of the first two peoples only, group 4 the class badges,
/// and group 5 a sheet of 2 x 3 cells of 10 units.
std::string LoginGroups() {
    // Writes a JSON list of equal frames. Only their number matters, because it decides which
    // picture indexes exist.
    const auto frames = [](int count) {
        std::string list;
        for (int at = 0; at < count; ++at) {
            // A comma goes before every entry but the first, since JSON allows none at the end.
            if (!list.empty()) list += ", ";
            list += R"({"x": 0, "y": 0, "w": 4, "h": 4})";
        }
        return "[" + list + "]";
    };
    // Doubled braces come out of Format as single ones; {0} and {1} take the lists. Fifteen frames
    // give group 3 the indexes 0 to 14, so the first people's picture 13 exists and one at 15 does
    // not.
    return Format(R"([{{"index": 3, "frames": {0}}}, {{"index": 4, "frames": {1}}},
                     {{"index": 5, "frames": [{{"x": 0, "y": 0, "w": 20, "h": 30}}]}}])",
                  frames(15), frames(31));
}

TEST(ZqSheetAnim, PlaysTheFirstCellsOfTheSheetRowByRowAndNeverTheRest) {
    UiFixture ui;
    ui.Packs.WriteGradientPack("login", {20, 30}, LoginGroups());
    ui.Remake();
    Element& image = ui.Ui->Sprite(ui.Ui->Screen, {3, 5, 0}, 0, 0, 10, 10);
    auto& anim = image.Attach<ZqSheetAnim>();
    // A plain pointer: the fixture keeps ownership and has to outlive the animation.
    anim.Ui = ui.Ui.get();
    anim.Ref = {3, 5, 0};
    anim.Cols = 2;
    anim.Rows = 3;
    // One less than the 2 x 3 cells, so the sixth cell must never show up in the list below.
    anim.Frames = 5;
    std::vector<int> shown;
    for (int step = 0; step < 12; ++step) {
        // The first step passes no time and shows cell 0. Each later one adds a tenth of a second,
        // which is one cell.
        anim.Step(step == 0 ? 0 : 0.1f);
        shown.push_back(anim.Cell());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1})) << "five cells in half a second";
    // Cell 1 is the top row's right half: 10 units from the left, 10 down from the top of a 30-unit sheet.
    const SpritePtr& cell = image.As<CanvasImage>()->GetSprite();
    ASSERT_TRUE(cell);
    // Area counts y from the bottom, so the lower edge of a top cell in a 30-unit sheet is at 30 -
    // 10 = 20.
    EXPECT_EQ(cell->Area.Min(), Vec2(10, 20));
    EXPECT_EQ(cell->Area.Size(), Vec2(10, 10));

    // Without its sheet it leaves the image as it is.
    anim.Ref = {3, 5, 7};
    // Group 5 has only frame 0, so there is nothing to show for frame 7, and the cell stays at 1
    // although time passes.
    anim.Step(0.1f);
    EXPECT_EQ(anim.Cell(), 1);
}

/// A lobby over the test's login pack, on the select page of a session in character select.
class LobbyPagesTest : public ::testing::Test {
protected:
    LobbyPagesTest() {
        // The state is set before the first Update and Start, so that the lobby opens on the
        // select page.
        _host.Session->State = SessionState::CharSelect;
        _lobby.Update();
        _lobby.Start();
    }

    // Throws instead of returning null, so a wrong name ends the test with that name in the
    // message and callers can use the reference unchecked.
    Element& Find(std::string_view name) {
        Element* found = _ui.Ui->Screen.FindDeep(name);
        if (!found) throw std::runtime_error(std::string(name));
        return *found;
    }
    // Only for names of elements that carry a CanvasImage. An image without a sprite gives an
    // empty string.
    std::string SpriteOf(std::string_view name) {
        const SpritePtr& sprite = Find(name).As<CanvasImage>()->GetSprite();
        return sprite ? sprite->Name : "";
    }
    // The clock moves first, so the Update that follows already sees the time as passed.
    void Frame(double seconds) {
        _host.Clock += seconds;
        _lobby.Update();
    }

    UiFixture _ui{{1024, 768}};
    // The value means nothing; its initializer does the work. Members are initialized in order of
    // declaration, so the pack is written and the skin remade after _ui exists and before _lobby
    // is built on *_ui.Ui. Moving this member below _lobby would break that.
    bool _packs = [this] {
        _ui.Packs.WriteGradientPack("login", {20, 30}, LoginGroups());
        _ui.Remake();
        return true;
    }();
    FakeLobbyHost _host;
    ZqLobby _lobby{_host, *_ui.Ui};
};

TEST_F(LobbyPagesTest, TheRacePictureFadesInAndIsLeftOutWhereTheSkinHasNone) {
    _lobby.ClickCreate();
    ASSERT_EQ(_lobby.Current, ZqLobby::Page::Race);
    const Element& art = *_lobby.RaceArt();
    EXPECT_TRUE(art.IsActive());
    EXPECT_EQ(art.As<CanvasImage>()->GetSprite()->Name, "login/3/13");
    EXPECT_EQ(art.SiblingIndex(), 0) << "behind every other panel";
    Frame(0);
    Frame(0.4);
    // Alpha equals the seconds passed, so the fade lasts one second. The next frame brings the sum
    // to 1.2 and alpha stops at 1.
    EXPECT_NEAR(_lobby.RaceArtAlpha(), 0.4f, 1e-4f);
    Frame(0.8);
    EXPECT_EQ(_lobby.RaceArtAlpha(), 1);
    _lobby.ChooseRace(1);
    EXPECT_EQ(_lobby.RaceArtAlpha(), 0) << "a new choice fades in anew";
    _lobby.ChooseRace(2);
    EXPECT_FALSE(art.IsActive()) << "no picture of the third people in this skin";
    _lobby.ChooseRace(0);
    EXPECT_TRUE(art.IsActive());
    _lobby.RaceOk();
    EXPECT_FALSE(art.IsActive()) << "only on the race page";
}

TEST_F(LobbyPagesTest, TheRacePictureShrinksToTheRoomBetweenThePanels) {
    struct Case {
        Vec2i Screen;
        Vec2 Size;
    };
    // Room for it from 879 units up; below that it shrinks, but not under three tenths.
    const Case cases[] = {{{1280, 900}, {740, 482}}, {{1024, 768}, {723, 471}}, {{800, 300}, {222, 145}}};
    _lobby.ClickCreate();
    for (const Case& c : cases) {
        _ui.Canvases.SetScreenSize(c.Screen);
        _lobby.Update();
        _ui.Frame();
        const Rect shown = _lobby.RaceArt()->ScreenRect();
        EXPECT_EQ(shown.Size(), c.Size) << c.Screen.y;
        // Centred across the screen: (1280 - 740) / 2 = 270 in the first case.
        EXPECT_NEAR(shown.X, ZqUi::Round((float(c.Screen.x) - c.Size.x) / 2), 1e-3f) << c.Screen.y;
    }
}

TEST_F(LobbyPagesTest, TheClassPageMarksTheChosenClassAndItsGaugesStayEmpty) {
    _ui.Data.Write("texts.json", R"({"1191": "Rivo arts", "1192": "Davadezi arts"})");
    _lobby.ClickCreate();
    _lobby.ChooseRace(2);
    _lobby.RaceOk();
    ASSERT_EQ(_lobby.Current, ZqLobby::Page::Attribute);
    // Counts the buttons on show. The third one here is "Class 3", so ClassIndex becomes 3, as the
    // check after the change of race confirms.
    _lobby.ChooseClass(2);
    EXPECT_EQ(_lobby.ClassCode(), "ASB0");
    // The single-bodied race has three buttons; its third stands where the fourth does and takes its column.
    const float xs[] = {51, 89, 127, 127};
    // Three buttons start at 51 and stand 38 apart. "Class 2" is hidden and "Class 3" takes its
    // place at 127. Each class has three pictures from 14 + 3 * k on, and the chosen one uses the
    // third: 16 + 9 = 25 for column 3.
    for (int k = 0; k < 4; ++k) {
        const Element& button = Find(Format("Class {0}", k));
        EXPECT_EQ(button.Layout().Position.x, xs[k]) << k;
        EXPECT_EQ(button.ActiveSelf(), k != 2) << k;
        EXPECT_EQ(SpriteOf(button.Name), Format("login/4/{0}", (k == 3 ? 16 : 14) + 3 * k)) << k;
    }
    EXPECT_EQ(Find("combat_2").As<Label>()->Text(), "Davadezi arts");

    // Back to the race page, where another race can be chosen.
    _lobby.AttributeCancel();
    _lobby.ChooseRace(1);
    _lobby.RaceOk();
    // With four buttons the row starts at 33 instead of 51, at the same distance of 38.
    EXPECT_EQ(Find("Class 2").Layout().Position.x, 33 + 38 * 2);
    EXPECT_TRUE(Find("Class 2").ActiveSelf());
    EXPECT_EQ(_lobby.ClassIndex, 3) << "the class is kept between visits";
    EXPECT_EQ(SpriteOf("Class 3"), "login/4/25");
    EXPECT_EQ(SpriteOf("Class 0"), "login/4/14");
    EXPECT_EQ(Find("combat_2").As<Label>()->Text(), "Rivo arts");
    for (int gauge = 0; gauge < 12; ++gauge)
        EXPECT_EQ(_lobby.GaugeFill(gauge), 0) << gauge;
}

TEST_F(LobbyPagesTest, TheSelectPageNamesTheChosenCharacterInTheGamesTexts) {
    _ui.Data.Write("texts.json", R"({"10": "Rizazi", "11": "Disena", "1207": "Name: %s", "1208": "Level %d",
                                     "1215": "Gold %s", "1285": "Cerra %s", "1216": "Zivoror", "1217": "Rivo",
                                     "2": "Davadezi", "74": "Warrior", "76": "Ranger", "80": "Specialist"})");
    _ui.Data.Write("maps.json", R"({"maps": [{"index": 3, "code": "NeutralA", "name": "Emberstone Canyon"}]})");
    // Maps a character's serial to a map index. Serial 77 leads to map 3 and its name; 5 and 6
    // have no entry, so their map label stays empty.
    _host.Maps[77] = 3;
    struct Case {
        uint8_t RaceSex;
        std::string_view Class;
        uint32_t Serial;
        std::string_view Money, Kind, Map;
    };
    // The third people's single body has the race-sex 4, and its specialist sits in the fourth column.
    const Case cases[] = {{1, "BWB0", 5, "Rizazi : 1,234,567", "Zivoror Warrior", ""},
                          {2, "CRB0", 6, "Disena : 1,234,567", "Rivo Ranger", ""},
                          {4, "ASB0", 77, "Cerra 1,234,567", "Davadezi Specialist", "Emberstone Canyon"},
                          {0, "BWG1", 5, "Rizazi : 1,234,567", "Zivoror BWG1", ""}};
    const Element& top = Find("CGUISelectCharacter top");
    // Labels are addressed by their place in the panel, so inserting a child before them shifts
    // every check below.
    const auto text = [&top](size_t child) { return top.Child(child).As<Label>()->Text(); };
    for (const Case& c : cases) {
        _host.Session->Characters[0] = CharacterSlot{.Name = "Erin",
                                                     .Serial = c.Serial,
                                                     .RaceSex = c.RaceSex,
                                                     .ClassCode = std::string(c.Class),
                                                     .Level = 7,
                                                     .Rizazi = 1234567,
                                                     .Gold = 42};
        _lobby.Update();
        EXPECT_EQ(text(4), "Name: Erin");
        EXPECT_EQ(text(5), "Level 7");
        EXPECT_EQ(text(6), c.Money);
        EXPECT_EQ(text(7), "Gold 42");
        EXPECT_EQ(text(8), c.Kind);
        EXPECT_EQ(text(9), c.Map) << "the map where the character was last seen, when this client saw it";
    }
    // An emptied slot must clear the labels and not leave the last character's texts standing.
    _host.Session->Characters[0].reset();
    _lobby.Update();
    EXPECT_EQ(text(4), "");
    EXPECT_EQ(text(8), "");
}

TEST_F(LobbyPagesTest, ATurnButtonTurnsThePreviewWhileHeldAndAClickByOneStep) {
    InputSystem input;
    _host.Input = &input;
    _lobby.ClickCreate();
    _lobby.RaceOk();
    struct Case {
        int Direction;
        double Held;  // seconds between the press and the release
        float Turned;
    };
    // At 60 degrees a second, a step of 45 takes three quarters of a second.
    const Case cases[] = {{1, 0, 45}, {2, 0, -45}, {1, 0.5, 45}, {1, 2, 120}, {2, 1, -60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("{0} held {1} s", c.Direction, c.Held));
        // Enters the page with the preview anew for each case, which starts from yaw 0;
        // CreateCancel at the end of the loop goes back.
        _lobby.AttributeOk();
        ASSERT_EQ(_lobby.PreviewYaw(), 0);
        // The button goes down before PressTurn, so the frames below find it held.
        input.PressMouse(0);
        input.Settle();
        _lobby.PressTurn(c.Direction);
        Frame(0);
        // The margin absorbs rounding in the repeated sum of 0.05. Without it the loop could run
        // one frame too many, and the preview would turn 3 degrees too far.
        for (double held = 0; held < c.Held - 1e-9; held += 0.05)
            Frame(0.05);
        input.ReleaseMouse(0);
        input.Settle();
        // Three seconds, far more than the 0.75 a step needs, so a turn that did not stop would
        // show in the yaw.
        for (int frame = 0; frame < 60; ++frame)
            Frame(0.05);
        EXPECT_NEAR(_lobby.PreviewYaw(), c.Turned, 1e-3f);
        EXPECT_EQ(_lobby.Rotating(), 0) << "the turn ends by itself";
        _lobby.CreateCancel();
    }
}

TEST_F(LobbyPagesTest, TheLobbysBoxesAreTheKitsAndNoneOutlivesItsPages) {
    _host.Session->Characters[0] = CharacterSlot{.Name = "Erin"};
    _lobby.ClickDelete();
    ASSERT_TRUE(_lobby.BoxOpen());
    EXPECT_EQ(ZqUiKit::LastMessage->Type, 3);
    // This state is static and shared by everything that uses the kit, so a box left open would go
    // on holding the keys after its page is gone.
    EXPECT_TRUE(ZqUiKit::ModalOpen()) << "the world's keys wait for the answer";
    _host.Session->State = SessionState::InWorld;
    // The changed session state takes effect here: the lobby leaves its page and closes the box
    // that belonged to it.
    _lobby.Update();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::None);
    EXPECT_FALSE(_lobby.BoxOpen());
    EXPECT_FALSE(ZqUiKit::ModalOpen()) << "in the world no question of the lobby holds the keys";
}

TEST_F(LobbyPagesTest, PanelsStandWhereTheScreenSizeSaysAndMoveWithIt) {
    struct Place {
        std::string_view Panel;
        Vec2 At;  // from the top left, y down, at 1024 x 768
    };
    const Place places[] = {
        {"CGUILoginWindow", {409, 568}},        {"CGUILobbyMenu", {392, 568}},
        {"CGUISelectCharacter top", {218, 10}}, {"CGUISelectCharacter bottom", {276, 599}},
        {"CGUISelectRace top", {280, 10}},      {"CGUISelectRace bottom", {252, 685}},
        {"CGUISelectAttribute", {783, 60}},     {"CGUICreateCharacter", {816, 177}},
        {"CGUIRotateCharacter", {252, 685}},    {"Credits", {40, 40}},
    };
    _ui.Frame();
    for (const Place& place : places) {
        const Element& panel = Find(place.Panel);
        // Layout positions count y upwards from the top left corner, so 568 down becomes -568.
        // Panels of pages other than the current one are placed as well.
        EXPECT_EQ(panel.Layout().Position, Vec2(place.At.x, -place.At.y)) << place.Panel;
    }
    // A margin of 40 on every side: 1024 - 80 by 768 - 80.
    EXPECT_EQ(Find("Credits").Layout().SizeDelta, Vec2(944, 688));
    _ui.Canvases.SetScreenSize({1280, 720});
    _lobby.Update();
    // The window keeps to the middle across and to the bottom edge. The screen is 256 wider, so x
    // grows by 128 from 409 to 537; it is 48 lower, so 568 down becomes 520. The panel below moves
    // by the same amounts.
    EXPECT_EQ(Find("CGUILoginWindow").Layout().Position, Vec2(537, -520));
    EXPECT_EQ(Find("CGUISelectCharacter bottom").Layout().Position, Vec2(404, -551));
}

}  // namespace
}  // namespace zq
