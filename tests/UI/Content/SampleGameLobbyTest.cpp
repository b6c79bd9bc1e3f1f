// The sample game's character creation pages, read by the lobby itself: every class has its strengths, and every
// text of the pages keeps to its rect in each language, at the desktop's and the phone's scales.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/TextLayout.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Image.h"
#include "Platform/Files.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/FakeLobbyHost.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Lobby/ZqTga.h"
#include "View/Characters/CharacterFactory.h"

namespace zq {
namespace {

/// Every label below `root` that sets more than fits its rect, by its text.
std::vector<std::string> Overflowing(const Element& root) {
    std::vector<std::string> found;
    const std::function<void(const Element&)> visit = [&](const Element& element) {
        if (const Label* label = element.As<Label>(); label && !label->Text().empty() && label->Fit().Overflows)
            found.push_back(label->Text());
        for (size_t at = 0; at < element.ChildCount(); ++at)
            visit(element.Child(at));
    };
    visit(root);
    return found;
}

class SampleGameLobby : public testing::Test {
protected:
    /// A lobby in the language on the class page, the UI drawn `scale` pixels to the unit as a phone would.
    void Open(std::string_view language, float scale) {
        ZqLang::Set(language);
        _lobby.reset();
        _ui = std::make_unique<ZqUi>(_skin, "ZQ UI", 10, ZqUi::FontFace(SampleGameFolder() / "Assets" / "client"));
        _ui->SetScale(scale);
        _host.Session->State = SessionState::CharSelect;
        _lobby = std::make_unique<ZqLobby>(_host, *_ui);
        _lobby->Update();
        _lobby->Start();
        _lobby->ClickCreate();
    }
    void Frame() {
        _now += 1.0 / 60;
        _input.Settle();
        _canvases.Frame(_now);
    }
    const Element& Panel(std::string_view name) { return *_ui->Screen.FindDeep(name); }

    GameData _data{{"--data", SampleGameFolder().string()}};
    InputSystem _input;
    CanvasSystem _canvases{&_input};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};
    FakeLobbyHost _host;
    std::unique_ptr<ZqUi> _ui;
    std::unique_ptr<ZqLobby> _lobby;
    double _now = 0;
};

TEST_F(SampleGameLobby, EveryClassShowsItsOwnStrengths) {
    _canvases.SetScreenSize({1280, 720});
    Open("en", 1);
    std::set<std::vector<float>> seen;
    for (int race = 0; race < 3; ++race) {
        _lobby->ChooseRace(race);
        _lobby->RaceOk();
        for (int button = 0; button < (race == 2 ? 3 : 4); ++button) {
            _lobby->ChooseClass(button);
            SCOPED_TRACE(_lobby->ClassCode());
            std::vector<float> fills;
            for (int gauge = 0; gauge < 12; ++gauge)
                fills.push_back(_lobby->GaugeFill(gauge));
            EXPECT_GT(*std::ranges::max_element(fills), 0.5f) << "a class is good at something";
            EXPECT_LE(*std::ranges::max_element(fills), 1);
            seen.insert(fills);
        }
        _lobby->AttributeCancel();
    }
    EXPECT_EQ(seen.size(), 11u) << "no two classes alike";
}

TEST_F(SampleGameLobby, TheCreationPagesTextsKeepToTheirRectsInEachLanguageAndOnThePhone) {
    struct Case {
        std::string_view Language;
        Vec2i Screen;
        float Scale;
    };
    // The desktop, a phone of 720 pixels and one of 1080, whose glyphs round to other widths.
    const Case cases[] = {{"en", {1024, 640}, 1},      {"uk", {1024, 640}, 1},        {"en", {1280, 720}, 1.125f},
                          {"uk", {1280, 720}, 1.125f}, {"en", {2400, 1080}, 1.6875f}, {"uk", {2400, 1080}, 1.6875f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("{0} at {1}", c.Language, c.Scale));
        _canvases.SetScreenSize(c.Screen);
        Open(c.Language, c.Scale);
        for (int race = 0; race < 3; ++race) {
            _lobby->ChooseRace(race);
            Frame();
            EXPECT_FALSE(_lobby->RaceDescription().empty());
            EXPECT_EQ(Overflowing(Panel("CGUISelectRace text")), std::vector<std::string>{}) << race;
            _lobby->RaceOk();
            for (int button = 0; button < (race == 2 ? 3 : 4); ++button) {
                _lobby->ChooseClass(button);
                Frame();
                EXPECT_EQ(Overflowing(Panel("CGUISelectAttribute")), std::vector<std::string>{}) << _lobby->ClassCode();
            }
            _lobby->AttributeCancel();
        }
    }
}

/// Each looks spinner names what it changes on the figure: the one that moves the hair nibble, which the preview and
/// the other players' screens read as the hair, reads "Hair", and the one that moves the face nibble "Face".
TEST_F(SampleGameLobby, EachLooksSpinnerNamesThePartOfTheFigureThatItChanges) {
    struct Case {
        std::string_view Language, Hair, Face;
    };
    const Case cases[] = {{"en", "Hair", "Face"}, {"uk", "Волосся", "Обличчя"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        _canvases.SetScreenSize({1280, 720});
        Open(c.Language, 1);
        _lobby->ChooseRace(0);
        _lobby->RaceOk();
        _lobby->AttributeOk();
        Frame();
        const Element& page = Panel("CGUICreateCharacter");
        bool hairSeen = false, faceSeen = false;
        for (int k = 0; k < 6; ++k) {
            const uint8_t raceSex = _lobby->RaceSex();
            const uint32_t before = _lobby->BaseShape();
            // The label that this spinner writes is the one whose number follows the new choice.
            std::vector<std::string> earlier;
            const std::function<void(const Element&, std::vector<std::string>&)> texts =
                [&](const Element& element, std::vector<std::string>& into) {
                    if (const Label* label = element.As<Label>()) into.push_back(label->Text());
                    for (size_t at = 0; at < element.ChildCount(); ++at)
                        texts(element.Child(at), into);
                };
            texts(page, earlier);
            _lobby->SetPart(k, 3);
            Frame();
            std::vector<std::string> later;
            texts(page, later);
            std::string written;
            for (size_t i = 0; i < later.size() && i < earlier.size(); ++i)
                if (later[i] != earlier[i]) written = later[i];
            const uint32_t after = _lobby->BaseShape();
            if (CharacterFactory::ShapeHair(raceSex, before) != CharacterFactory::ShapeHair(raceSex, after)) {
                EXPECT_EQ(written, Format("{0} 4", c.Hair)) << k;
                hairSeen = true;
            }
            if (CharacterFactory::ShapeFace(raceSex, before) != CharacterFactory::ShapeFace(raceSex, after)) {
                EXPECT_EQ(written, Format("{0} 4", c.Face)) << k;
                faceSeen = true;
            }
        }
        EXPECT_TRUE(hairSeen && faceSeen);
    }
}

/// One frame of a sample game pack, cut from its atlas.
Image FrameOf(std::string_view pack, int group, int frame) {
    const Path folder = SampleGameFolder() / "Assets" / "out";
    const Json sheet = MiniJson::Parse(Files::ReadText(folder / "SpriteImage" / (std::string(pack) + ".json")));
    for (const Json& g : sheet["groups"].Items()) {
        if (g.Int("index") != group) continue;
        const Json& cut = g["frames"][static_cast<size_t>(frame)];
        const Image atlas = Image::Decode(
            Files::ReadBytes(folder / sheet["atlases"][static_cast<size_t>(cut.Int("atlas"))].Str("file")));
        const int w = cut.Int("w"), h = cut.Int("h");
        // Rows count from the bottom of the picture.
        return atlas.Cropped(cut.Int("x"), atlas.Height - cut.Int("y") - h, w, h);
    }
    ADD_FAILURE() << pack << " has no group " << group;
    return Image(1, 1);
}

/// The inventory's equipment panel stands a person between the worn pieces' slots: in the middle of its picture, from
/// the head to the feet, the paint is lighter than the panel's ground beside it.
TEST(SampleGamePictures, TheEquipmentPanelShowsAFigure) {
    const Image figure = FrameOf("inventory", 8, 0);
    ASSERT_GT(figure.Height, 100);
    const auto light = [&figure](int column, int row) {
        const auto c = figure.At(column, row);
        return (0.3f * c.R + 0.59f * c.G + 0.11f * c.B) / 255.0f;
    };
    int lit = 0;
    for (int row = 0; row < figure.Height; ++row) {
        bool any = false;
        for (int column = figure.Width * 3 / 10; column < figure.Width * 7 / 10; ++column)
            any = any || light(column, row) > light(8, row) + 0.08f;
        lit += any ? 1 : 0;
    }
    EXPECT_GT(lit, figure.Height * 7 / 10) << "rows of the middle that the figure lights, of " << figure.Height;
}

/// The small square buttons of the common pack (the quest tracker's close button, a listing's end button at the
/// auction) read as a close mark at their 15 units: a light cross in the middle of a round button, nothing in its
/// corners, in both states. A wide button squeezed into the square read as an icon cut at the screen's edge.
TEST(SampleGamePictures, TheSmallButtonsOfTheCommonPackShowACloseMark) {
    for (const int frame : {11, 12}) {
        const Image button = FrameOf("common", 0, frame);
        ASSERT_EQ(button.Width, button.Height) << "frame " << frame;
        const auto c = button.At(button.Width / 2, button.Height / 2);
        EXPECT_GT(std::min({c.R, c.G, c.B}), 200) << "frame " << frame << ": the middle of the cross";
        for (const auto& [x, y] : {std::pair{0, 0}, {button.Width - 1, 0}, {0, button.Height - 1}})
            EXPECT_LT(button.At(x, y).A, 8) << "frame " << frame << ": a corner at " << x << ", " << y;
    }
}

/// The columns of a frame of a sample game pack that hold any paint, as shares of its width: [left, right).
std::pair<float, float> Painted(std::string_view pack, int group, int frame) {
    const Image cut = FrameOf(pack, group, frame);
    int left = cut.Width, right = 0;
    for (int column = 0; column < cut.Width; ++column) {
        for (int row = 0; row < cut.Height; ++row) {
            if (cut.At(column, row).A > 8) {
                left = std::min(left, column);
                right = std::max(right, column + 1);
            }
        }
    }
    return {float(left) / float(cut.Width), float(right) / float(cut.Width)};
}

/// Relative luminance of a colour, from 0 (black) to 1 (white).
float Luminance(float r, float g, float b) {
    const auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

/// How far a text colour stands out from the middle band of a button's picture, where its word lies: the ratio of
/// the lighter luminance to the darker, each plus 0.05 (1 for the same colour, 21 for white on black).
float Contrast(const Color& text, const Image& button) {
    double sum = 0;
    int count = 0;
    for (int column = button.Width / 4; column < button.Width * 3 / 4; ++column) {
        for (int row = button.Height / 3; row < button.Height * 2 / 3; ++row) {
            const Color32 p = button.At(column, row);
            if (p.A <= 128) continue;
            sum += Luminance(float(p.R) / 255, float(p.G) / 255, float(p.B) / 255);
            ++count;
        }
    }
    const float ground = count ? float(sum / count) : 0.f;
    const float word = Luminance(text.R, text.G, text.B);
    return (std::max(word, ground) + 0.05f) / (std::min(word, ground) + 0.05f);
}

TEST_F(SampleGameLobby, TheRacePagesButtonsAndTheirWordsLieWithinItsBottomFrameAndReadOnThem) {
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    // The bottom frame and the two buttons: login group 3, frames 4, 5 and 9.
    const auto [frameL, frameR] = Painted("login", 3, 4);
    for (const std::string_view language : {"en", "uk"}) {
        for (const Vec2i& screen : {Vec2i{1280, 720}, Vec2i{1024, 640}}) {
            SCOPED_TRACE(Format("{0} at {1}x{2}", language, screen.x, screen.y));
            _canvases.SetScreenSize(screen);
            Open(language, 1);
            Frame();
            const Element& bottom = Panel("CGUISelectRace bottom");
            ASSERT_TRUE(bottom.IsActive());
            const Rect frame = bottom.Child(0).ScreenRect();
            const float inL = frame.X + frameL * frame.Width, inR = frame.X + frameR * frame.Width;
            for (const auto& [name, look] : {std::pair{"OK", 5}, std::pair{"Cancel", 9}}) {
                const Element& button = *bottom.FindDeep(name);
                const Rect rect = button.ScreenRect();
                const auto [l, r] = Painted("login", 3, look);
                const float left = rect.X + l * rect.Width, right = rect.X + r * rect.Width;
                EXPECT_GE(left, inL) << name;
                EXPECT_LE(right, inR) << name;
                const Element* text = button.FindDeep("label");
                const Label* label = text ? text->As<Label>() : nullptr;
                ASSERT_TRUE(label) << name;
                EXPECT_LE(MeasureText(fonts, label->Style(), label->Text()).x, right - left) << label->Text();
                // The word reads against its button as it stands, under the pointer and while it is held down (the
                // next two frames are its hover and pressed looks).
                for (const int state : {look, look + 1, look + 2})
                    EXPECT_GE(Contrast(label->Style().Tint, FrameOf("login", 3, state)), 3.f) << name << state;
            }
            // The buttons of the three peoples, above: frames 1 to 3.
            const Element& top = Panel("CGUISelectRace top");
            for (int race = 0; race < 3; ++race) {
                const Element* text = top.FindDeep(Format("Race {0}", race))->FindDeep("label");
                const Label* label = text ? text->As<Label>() : nullptr;
                ASSERT_TRUE(label) << race;
                for (const int state : {1, 2, 3})
                    EXPECT_GE(Contrast(label->Style().Tint, FrameOf("login", 3, state)), 3.f) << race << " " << state;
            }
        }
    }
}

/// The words that the windows lay over the sample game's buttons keep to the colours that the windows give them, so
/// the buttons' pictures carry the states: the grey word of the shop's tabs reads on the chosen tab as on the others,
/// and the grey word of a greyed-out text button (the ore window's, while it has nothing to do) reads on its picture.
TEST(SampleGamePictures, TheChosenTabAndAGreyedOutButtonReadTheirGreyWords) {
    const Color tabWord = Color::FromBytes(121, 121, 121, 255);
    // The shop's tabs: pack shop, group 4; frames 0 to 2 as they stand, under the pointer and pressed, 3 chosen.
    for (const int frame : {0, 1, 2, 3})
        EXPECT_GE(Contrast(tabWord, FrameOf("shop", 4, frame)), 3.f) << "tab frame " << frame;
    // The chosen tab still looks another than the tab beside it.
    const Image plain = FrameOf("shop", 4, 0), chosen = FrameOf("shop", 4, 3);
    int apart = 0;
    for (int row = 0; row < plain.Height; ++row) {
        for (int column = 0; column < plain.Width; ++column) {
            const Color32 a = plain.At(column, row), b = chosen.At(column, row);
            apart += std::abs(int(a.R) - int(b.R)) + std::abs(int(a.G) - int(b.G)) + std::abs(int(a.B) - int(b.B)) > 90;
        }
    }
    EXPECT_GT(apart, plain.Width * 2) << "pixels that tell the chosen tab from the others";
    // The text buttons of the NPC windows: pack common, group 1; frame 0 is the plain look and 3 the greyed-out one.
    EXPECT_GE(Contrast(ZqNpcWindowKit::ButtonText, FrameOf("common", 1, 0)), 3.f);
    EXPECT_GE(Contrast(ZqNpcWindowKit::GreyText, FrameOf("common", 1, 3)), 3.f);
}

/// The rows of a frame of a sample game pack that hold any paint, as shares of its height from its top: [top, bottom).
std::pair<float, float> PaintedRows(std::string_view pack, int group, int frame) {
    const Image cut = FrameOf(pack, group, frame);
    int top = cut.Height, bottom = 0;
    for (int row = 0; row < cut.Height; ++row) {
        for (int column = 0; column < cut.Width; ++column) {
            if (cut.At(column, row).A > 8) {
                // The picture's rows count from its bottom.
                top = std::min(top, cut.Height - 1 - row);
                bottom = std::max(bottom, cut.Height - row);
            }
        }
    }
    return {float(top) / float(cut.Height), float(bottom) / float(cut.Height)};
}

/// On the character list the Quit button hangs below the frame round the Enter button, as the page lays it out,
/// rather than across the frame's bottom edge; Enter and its halo stay inside the frame.
TEST_F(SampleGameLobby, TheCharacterListsQuitButtonHangsBelowItsFrameRatherThanAcrossItsEdge) {
    for (const Vec2i& screen : {Vec2i{1280, 720}, Vec2i{1024, 640}}) {
        SCOPED_TRACE(Format("{0}x{1}", screen.x, screen.y));
        _canvases.SetScreenSize(screen);
        ZqLang::Set("en");
        _ui = std::make_unique<ZqUi>(_skin, "ZQ UI", 10, ZqUi::FontFace(SampleGameFolder() / "Assets" / "client"));
        _host.Session->State = SessionState::CharSelect;
        _lobby = std::make_unique<ZqLobby>(_host, *_ui);
        _lobby->Update();
        _lobby->Start();
        Frame();
        const Element& bottom = Panel("CGUISelectCharacter bottom");
        ASSERT_TRUE(bottom.IsActive());
        // The frame is the panel's first picture: login group 2, frame 3.
        const Rect frame = bottom.Child(0).ScreenRect();
        const auto [frameTop, frameBottom] = PaintedRows("login", 2, 3);
        // Screen rects count up from the bottom of the screen.
        const float edge = frame.Y + frame.Height * (1 - frameBottom);
        const Rect quit = bottom.FindDeep("Quit")->ScreenRect();
        const auto [quitTop, quitBottom] = PaintedRows("login", 2, 20);
        EXPECT_LE(quit.Y + quit.Height * (1 - quitTop), edge) << "the Quit plate's top against the frame's bottom";
        const Rect enter = bottom.FindDeep("Enter")->ScreenRect();
        EXPECT_GE(enter.Y, edge) << "Enter within the frame";
    }
}

TEST_F(SampleGameLobby, TheWorldListLiesBelowTheLogoAndTheCreditsStandOnAPanel) {
    const Path client = SampleGameFolder() / "Assets" / "client";
    const std::optional<Image> logo = ZqTga::Decode(Files::ReadBytes(client / "System" / "titlelogo.tga"));
    ASSERT_TRUE(logo);
    // How far down the picture its paint reaches, in rows from its top.
    int painted = 0;
    for (int row = 0; row < logo->Height; ++row) {
        for (int column = 0; column < logo->Width; ++column) {
            if (logo->At(column, row).A > 8) painted = std::max(painted, logo->Height - row);
        }
    }
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    for (const Vec2i& screen : {Vec2i{1280, 720}, Vec2i{1024, 640}}) {
        SCOPED_TRACE(Format("{0}x{1}", screen.x, screen.y));
        _canvases.SetScreenSize(screen);
        _host.DataRoot = client;
        _lobby.reset();
        _ui = std::make_unique<ZqUi>(_skin, "ZQ UI", 10, ZqUi::FontFace(client));
        _host.Session->Worlds = {{.Index = 0, .Open = true, .Name = "Zivar"},
                                 {.Index = 1, .Open = true, .Name = "Ostrava"},
                                 {.Index = 2, .Open = true, .Name = "Merin"}};
        _host.Session->State = SessionState::WorldSelect;
        _lobby = std::make_unique<ZqLobby>(_host, *_ui);
        _lobby->Update();
        Frame();
        _lobby->Update();
        ASSERT_TRUE(_lobby->HasLogo());
        // Screen rects count up from the bottom; the picture's rows and the list's top count down from the top.
        const auto top = [&screen](const Rect& r) { return float(screen.y) - r.Y - r.Height; };
        const Rect mark = Panel("TitleLogo").ScreenRect();
        const float logoBottom = top(mark) + mark.Height * float(painted) / float(logo->Height);
        const Element* list = _ui->Screen.FindDeep("CGUIMapMoveWindow (worlds)");
        ASSERT_TRUE(list && list->IsActive());
        EXPECT_LE(logoBottom, top(list->ScreenRect())) << "the logo's plate ends above the list";

        _host.Session->State = SessionState::CharSelect;
        _lobby->Update();
        ASSERT_EQ(_lobby->Current, ZqLobby::Page::Menu);
        _lobby->ShowCredits();
        _lobby->Update();
        Frame();
        ASSERT_FALSE(_lobby->Credits().empty());
        const Element& text = *Panel("Credits").FindDeep("Text");
        const Element* back = Panel("Credits").FindDeep("Backdrop");
        ASSERT_TRUE(back && back->IsActive()) << "a panel behind the credits";
        const Rect area = text.ScreenRect(), panel = back->ScreenRect();
        const Label& words = *text.As<Label>();
        const Vec2 size = MeasureText(fonts, words.Style(), words.Text(), area.Width);
        EXPECT_LE(panel.X, area.X + (area.Width - size.x) / 2);
        EXPECT_LE(panel.Y, area.Y + (area.Height - size.y) / 2);
        EXPECT_GE(panel.X + panel.Width, area.X + (area.Width + size.x) / 2);
        EXPECT_GE(panel.Y + panel.Height, area.Y + (area.Height + size.y) / 2);
        EXPECT_GE(panel.X, 0);
        EXPECT_GE(panel.Y, 0);
        EXPECT_LE(panel.Y + panel.Height, float(screen.y));
    }
}

/// The language switched while the lobby stands, and switched back, and again: each button reads its own text in
/// each language, though others share its words in one language and not in the other ("Quit" and "Next" in English,
/// "Вийти з гри" in Ukrainian).
TEST_F(SampleGameLobby, ALanguageSwitchKeepsEachButtonOnItsOwnText) {
    const Path lang = SampleGameFolder() / "ZqData" / "lang";
    const Json english = MiniJson::Parse(Files::ReadText(lang / "en.json"));
    const Json ukrainian = MiniJson::Parse(Files::ReadText(lang / "uk.json"));
    struct Button {
        std::string_view Panel, Name;
        const char* Id;
    };
    const Button buttons[] = {{"CGUILobbyMenu", "", "1199"},
                              {"CGUILobbyMenu", "", "1200"},
                              {"CGUISelectCharacter bottom", "Next", "1202"},
                              {"CGUISelectCharacter bottom", "Quit", "1204"},
                              {"CGUILoginWindow", "", "1200"}};
    Open("en", 1);
    // The label of a button: by the button's name, or the one of the panel that reads the text's English words.
    std::vector<const Label*> labels;
    for (const Button& b : buttons) {
        const Label* found = nullptr;
        const std::function<void(const Element&)> visit = [&](const Element& element) {
            const Label* label = element.As<Label>();
            if (!found && label && label->Text() == english.Str(b.Id)) found = label;
            for (size_t at = 0; at < element.ChildCount(); ++at)
                visit(element.Child(at));
        };
        visit(b.Name.empty() ? Panel(b.Panel) : *Panel(b.Panel).FindDeep(b.Name));
        ASSERT_TRUE(found) << b.Id;
        labels.push_back(found);
    }
    for (const char* code : {"uk", "en", "uk", "en"}) {
        ZqLang::Set(code);
        Frame();
        const Json& words = std::string_view(code) == "uk" ? ukrainian : english;
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i]->Text(), words.Str(buttons[i].Id)) << code << " " << buttons[i].Id;
    }
}

}  // namespace
}  // namespace zq
