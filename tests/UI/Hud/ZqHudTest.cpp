// The HUD root and its widgets on the sample game's layouts and sprites, fed by a combat model.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "UI/CashShop/ZqCashSaleNotice.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudFallen.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/HudLoading.h"
#include "UI/Hud/HudMobFrame.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Kit/ZqUiWindow.h"
#include "View/Assets/ZqLoading.h"

namespace zq {
namespace {

// The fixture builds a whole HUD over a combat and a world model that tests change directly; a
// following call to Frames lets the widgets pick the change up. Make can be called again within a
// test to stand for a restart, since models, log and settings outlive the HUD. Sent collects
// submitted chat lines, Keep is what the submit callback hands back, and Throw makes one widget
// fail.
class HudTest : public testing::Test {
protected:
    void SetUp() override {
        _canvases.SetScreenSize(_screen);
        Make();
    }
    void TearDown() override {
        Hud.reset();
        ZqUi::Defs.clear();
    }

    void Make() {
        // Dropping the old HUD first keeps two from existing at once. Assigning the new one alone
        // would construct it while the old one was still alive.
        Hud.reset();
        Hud = std::make_unique<ZqHud>(_skin, "DejaVu Sans");
        Hud->Log = &Log;
        HudLogin login;
        PlainPlates(login);
        PlainPlates(login);
        login.InWorld = [this] { return InWorld; };
        login.Combat = &Combat;
        login.World = &World;
        login.OwnName = [] { return std::string("Marta"); };
        // The returned text is what the chat field shows after sending. Keep is empty by default,
        // so the field ends up blank. It is only a view, so assign it text that outlives the
        // test's use of it, such as a literal.
        login.Ask.SubmitChat = [this](const std::string& line) {
            Sent.push_back(line);
            return std::string(Keep);
        };
        // The return type is spelled out because a bare pair of braces gives the lambda nothing to
        // deduce it from. With Throw set, the exception surfaces inside the gauges' update.
        login.GaugeOverride = [this]() -> std::vector<int> {
            if (Throw) throw std::runtime_error("unit figures are gone");
            return {};
        };
        Hud->Bind(std::move(login));
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            _now += 1.0 / 60;
            // Input is settled first, then the canvases run, then the HUD, so a key tapped between
            // two calls is taken up within the next frame.
            _input.Settle();
            _canvases.Frame(_now);
            Hud->Frame(1.0f / 60, _now);
        }
    }

    ChatLine Line(uint8_t type, std::string sender, std::string text, uint32_t serial = 77) {
        // The default serial 77 differs from the own serial that the markup test sets, so such
        // lines count as other people's.
        return {.Type = type, .SenderSerial = serial, .Sender = std::move(sender), .Text = std::move(text)};
    }

    Vec2i _screen{1280, 720};
    GameData _data{{"--data", SampleGameFolder().string()}};
    InputSystem _input;
    CanvasSystem _canvases{&_input};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};
    double _now = 0;

    MemoryLog Log;
    GameClock Clock;
    WorldModel World{Clock};
    int64_t NowMs = 0;
    // Combat reads its time from NowMs, which Frames does not advance. A test that needs combat
    // time to pass has to set it.
    CombatModel Combat{World, Clock, [this] { return NowMs; }};
    bool InWorld = true;
    bool Throw = false;
    std::vector<std::string> Sent;
    std::string_view Keep;
    std::unique_ptr<ZqHud> Hud;
};

TEST_F(HudTest, AWidgetThatThrowsLogsOnceAndTheOthersKeepUpdating) {
    Throw = true;
    // The callback throws throughout all five frames, yet one error is expected: a failed widget
    // is reported once and not again on later frames.
    Frames(5);
    EXPECT_EQ(Hud->FailedWidgets(), (std::set<std::string, std::less<>>{"gauges"}));
    EXPECT_EQ(Log.CountAt(NetLogLevel::Error), 1) << Log.Text();
    EXPECT_TRUE(Log.Has("gauges: unit figures are gone"));
    // The widgets after the failing one still run every frame.
    Combat.OnChat(Line(1, "Ivo", "still here"));
    Combat.Target = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Monster, .Serial = 5, .Name = "Hog"});
    Frames(3);
    EXPECT_NE(Hud->Chat->ShownText().find("still here"), std::string::npos);
    EXPECT_TRUE(Hud->Target->Mob->Visible());
    // Throw is still set, so after three more frames the count would have grown if the failure
    // were logged anew.
    EXPECT_EQ(Log.CountAt(NetLogLevel::Error), 1);
}

TEST_F(HudTest, TheRootShowsOnlyInTheWorldAndHideUiKeepsWidgetsUpdating) {
    Frames();
    EXPECT_TRUE(Hud->Visible());
    // Visibility is worked out during a frame, so each change of InWorld or HideUi needs one
    // before it can be checked.
    InWorld = false;
    Frames();
    EXPECT_FALSE(Hud->Visible());
    InWorld = true;
    Hud->HideUi = true;
    Combat.Hp = 150;
    Combat.MaxHp = 200;
    Combat.OnChat(Line(1, "Ivo", "behind the curtain"));
    Frames();
    EXPECT_FALSE(Hud->Visible());
    // The line arrived while the root was hidden and is in the chat all the same, so hiding the
    // interface loses no messages.
    EXPECT_NE(Hud->Chat->ShownText().find("behind the curtain"), std::string::npos);
}

/// The pictures that the shown elements under one draw.
void CollectShown(const Element& element, std::set<const Texture*>& pictures) {
    // The cast gives null both for an element without a graphic and for one that is not an image,
    // so a single test covers the two. Sprites without a picture are skipped as well.
    const auto* image = dynamic_cast<const CanvasImage*>(element.GetGraphic());
    if (image && image->GetSprite() && image->GetSprite()->Picture) pictures.insert(image->GetSprite()->Picture.get());
    // Only children are tested for being active; the element passed in is taken as shown. An
    // inactive child cuts off its whole subtree, whatever the flags of the elements below it.
    for (size_t child = 0; child < element.ChildCount(); ++child) {
        if (element.Child(child).ActiveSelf()) CollectShown(element.Child(child), pictures);
    }
}

TEST_F(HudTest, BehindTheLoadingScreenTheShownAtlasesGoToTheDeviceAndClosedWindowsWait) {
    // The textures need a device to go to, which this engine supplies without a window.
    OffscreenEngine engine({64, 64});
    Frames();
    std::set<const Texture*> shown;
    CollectShown(*Hud->Root(), shown);
    std::vector<const Texture*> waiting;  // atlases of the HUD's packs that nothing shown draws
    for (const std::string_view name : ZqHud::HudPacks) {
        for (const TexturePtr& atlas : _skin.Atlases(name)) {
            if (atlas->Deferred() && !shown.contains(atlas.get())) waiting.push_back(atlas.get());
        }
    }
    // Both assertions keep the test from passing on nothing: there must be an atlas that should
    // stay deferred, and a shown picture that is still deferred and has to change.
    ASSERT_FALSE(waiting.empty()) << "the closed windows' atlases";
    ASSERT_TRUE(std::ranges::any_of(shown, [](const Texture* picture) { return picture->Deferred(); }));

    // The two groups were collected beforehand, so the loops below compare the same textures
    // before and after this call.
    Hud->EnsurePacks();
    for (const Texture* picture : shown)
        EXPECT_FALSE(picture->Deferred()) << picture->Name << " would be decoded in the first frame in the world";
    for (const Texture* atlas : waiting)
        EXPECT_TRUE(atlas->Deferred()) << atlas->Name << " is held although no window shows it";
}

TEST_F(HudTest, OtherPeoplesChatIsColouredButItsMarkupIsText) {
    Combat.SelfSerial = 1;
    Combat.OnChat(Line(2, "Ivo", "<color=red>big</color> news"));
    Combat.OnChat(Line(1, "Oksana", "\u041F\u0440\u0438\u0432\u0456\u0442 <b>"));
    Frames();
    const std::string shown = Hud->Chat->ShownText();
    EXPECT_NE(shown.find("<color=#10DD10>[From]Ivo: \u2039color=red\u203Abig\u2039/color\u203A news</color>"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Oksana: \u041F\u0440\u0438\u0432\u0456\u0442 \u2039b\u203A"), std::string::npos) << shown;
}

TEST_F(HudTest, TheStripShowsTheLastSixLinesAndTheWindowItsTabsLines) {
    for (int i = 0; i < 8; ++i)
        Combat.OnChat(Line(i % 2 ? 3 : 1, "P", "line " + std::to_string(i)));
    Frames();
    std::string shown = Hud->Chat->ShownText();
    // The "<" is the start of the closing colour tag, so the search matches a line that ends right
    // after the 1.
    EXPECT_EQ(shown.find("line 1<"), std::string::npos);
    EXPECT_NE(shown.find("line 2"), std::string::npos);
    EXPECT_NE(shown.find("line 7"), std::string::npos);
    // Long lines wrap: the oldest leave the strip so that the newest stays in sight.
    for (int i = 0; i < 6; ++i)
        Combat.OnChat(Line(1, "P", "long " + std::to_string(i) + std::string(60, 'w') + " " + std::string(60, 'x')));
    Frames();
    shown = Hud->Chat->ShownText();
    EXPECT_EQ(shown.find("long 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("long 5"), std::string::npos) << shown;
    const Element& strip = *Hud->Chat->Strip->Root.FindDeep("lines");
    // Measured at the strip's own width, the wrapped text must be no taller than the strip.
    // Counting lines would not show this, because one long message takes several rows.
    EXPECT_LE(strip.As<zq::Label>()->Measure(strip.Layout().SizeDelta.x).y, strip.Layout().SizeDelta.y);
    Hud->ToggleChatWindow();
    Hud->Chat->SetChatTab(1);
    Frames();
    shown = Hud->Chat->ShownText();
    EXPECT_TRUE(Hud->ChatWindowOpen());
    EXPECT_NE(shown.find("[Party]P: line 1"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("line 2"), std::string::npos) << shown;
}

TEST_F(HudTest, TabFiltersSurviveARestartAndLockedBitsStay) {
    Hud->Chat->SetChatTab(1);
    Hud->Chat->ToggleChatBit(1);  // the party tab's own bit is locked
    // A refused toggle must write nothing, so the key stays absent until a bit really changes.
    EXPECT_FALSE(Settings::Current().HasKey("zq.chatmode"));
    Hud->Chat->ToggleChatBit(0);
    // The second number is the mask of tab 1: 35 is 32 + 2 + 1, so bit 1 is still set and bit 0
    // has been added to 34.
    EXPECT_EQ(Settings::Current().GetString("zq.chatmode"), "16383,35,36,40");
    // The new HUD has no link to the old one except the settings, so the masks it shows must have
    // been read from there.
    Make();
    EXPECT_EQ(Hud->Chat->ChatMasks, (ZqChatRules::Masks{16383, 35, 36, 40}));
}

TEST_F(HudTest, TheHotBarStaysClearOfTheChatOnANarrowScreen) {
    for (const Vec2i& size : {Vec2i{1280, 720}, Vec2i{1024, 640}}) {
        _canvases.SetScreenSize(size);
        Frames(2);
        HudChat& chat = *Hud->Chat;
        chat.SetChatOpen(true);
        Frames();
        const Element& bar = Hud->LinkBar->Link->Root;
        const float left = Hud->LinkBar->Link->Pos().x;
        // The size is multiplied by the bar's scale because a shrunk bar covers less than its
        // layout size says.
        const float right = left + bar.Layout().SizeDelta.x * bar.Layout().Scale.x;
        EXPECT_GE(left, chat.StripRight()) << size.x << ": the chat line";
        EXPECT_GE(left, chat.Window->Pos().x + chat.Window->Size().x) << size.x << ": the open chat window";
        EXPECT_LE(right, Hud->SW()) << size.x;
        // For a centred bar left and right add up to the screen width: edges at 340 and 940 give
        // 1280. On the narrow screen the tolerance is the full width, which leaves the bar free to
        // stand off centre.
        EXPECT_NEAR(left + right, Hud->SW(), size.x == 1280 ? 1.0f : Hud->SW()) << "centred where there is room";
        // In these rectangles x and y are the corner, z is the width and w the height, so y + w is
        // the bottom edge.
        const Vec4 log = chat.LogRect();
        EXPECT_LE(log.y + log.w, chat.Strip->Pos().y) << size.x << ": the log's last line stays above the chat line";
        EXPECT_GT(log.w, 100) << size.x;
        // The chat window is closed before the lines are measured, so that they are judged against
        // the strip and the bar alone.
        chat.SetChatOpen(false);
        // The strip's lines wrap before the bar rather than run under it.
        const Vec4 lines = chat.LinesRect();
        const float top = Hud->LinkBar->Link->Pos().y;
        // Either is enough: the lines end left of the bar, or they end above its top and may then
        // run over it.
        EXPECT_TRUE(lines.x + lines.z <= left || lines.y + lines.w <= top) << size.x << ": " << lines.z;
        EXPECT_GE(lines.x + lines.z, chat.StripRight() - 1) << size.x << ": as wide as the strip at least";
    }
}

TEST_F(HudTest, TheBattleClockLeavesTheBarsButtonsAndTheEventBoxFree) {
    for (const Vec2i& size : {Vec2i{1280, 720}, Vec2i{1024, 640}, Vec2i{1920, 1080}}) {
        _canvases.SetScreenSize(size);
        Frames(2);
        // The clock is shown anew for each size and hidden at the end of the round, so its place
        // is worked out for the current screen and not kept from the previous one.
        Hud->War->ShowBattleTime(600, false, 2266);
        Frames();
        const ZqUiWindow* clock = Hud->War->BattleTimeWindow();
        // The window pointer is checked before use, as there may be none when no clock is shown.
        ASSERT_NE(clock, nullptr);
        const Rect shown = clock->Root.ScreenRect();
        EXPECT_GE(shown.X + shown.Width, static_cast<float>(size.x) - 1) << size.x << ": at the right edge";
        for (const std::string_view id : {"btn_auction", "btn_wiki"}) {
            const Element* button = Hud->Gauges->Bar->Root.FindDeep(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_FALSE(shown.Overlaps(button->ScreenRect())) << size.x << ": " << id;
        }
        const Rect bar = Hud->Gauges->Bar->Root.ScreenRect();
        EXPECT_FALSE(shown.Overlaps(Hud->LinkBar->Link->Root.ScreenRect())) << size.x << ": the hot bar";
        EXPECT_FALSE(shown.Overlaps(bar)) << size.x << ": the bar itself";
        const float sw = Hud->SW(), sh = Hud->SH();
        const Rect sale{sw - ZqCashSaleNotice::W, ZqHudRules::SaleBoxTop(sw, sh), ZqCashSaleNotice::W,
                        ZqCashSaleNotice::H};
        EXPECT_FALSE(shown.Overlaps(sale)) << size.x << ": the cash shop's event box";
        Hud->War->HideBattleTime();
    }
}

TEST_F(HudTest, SystemLinesShowTheNewestFourFadingOut) {
    // Five messages compete for four places, so number 0 drops out and 1 to 4 remain.
    for (int i = 0; i < 5; ++i)
        Combat.Message("refused " + std::to_string(i));
    Frames();
    const std::string shown = Hud->System->ShownText();
    EXPECT_EQ(shown.find("refused 0"), std::string::npos);
    // The last two digits of the colour are its opacity. All lines arrived in the same frame, so
    // the difference comes from their place: the oldest of the four is at 00, still in the text
    // but invisible, and the newest at FF.
    EXPECT_NE(shown.find("<color=#CC1F0000>refused 1</color>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<color=#CC1F00FF>refused 4</color>"), std::string::npos) << shown;
    // 240 frames of a sixtieth of a second make four seconds, after which even the newest line is
    // gone.
    for (int i = 0; i < 4 * 60; ++i)
        Frames();
    EXPECT_EQ(Hud->System->ShownText(), "");
}

/// The contrast of two colours as seen, from 1 (the same) to 21 (black on white).
float Contrast(Color a, Color b) {
    const auto light = [](Color c) {
        const auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.R) + 0.7152f * linear(c.G) + 0.0722f * linear(c.B);
    };
    // Taking the larger value over the smaller makes the order of the arguments irrelevant. For
    // black and white this is 1.05 / 0.05 = 21. Opacity is not considered, so callers have to
    // check it themselves.
    const float x = light(a), y = light(b);
    return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

TEST_F(HudTest, SystemLinesStandOutFromADarkGround) {
    Combat.Message("refused");
    Frames();
    const Element* lines = Hud->Root()->FindDeep("SystemLines");
    ASSERT_NE(lines, nullptr);
    const zq::Label& text = *lines->As<zq::Label>();
    // Without any effect the search below would return the end of the range, which must not be
    // dereferenced.
    ASSERT_FALSE(text.Effects().empty());
    // The edge drawn farthest out meets the ground; the red of the words must stand out from that edge.
    const GraphicEffect& outer = *std::ranges::max_element(
        text.Effects(), {}, [](const GraphicEffect& e) { return std::abs(e.Distance.x) + std::abs(e.Distance.y); });
    const Color red = ZqUiKit::Hex("#CC1F00");
    for (const Color ground : {ZqUiKit::Hex("#1E2A4A"), ZqUiKit::Hex("#101418"), ZqUiKit::Hex("#3A2A1E")}) {
        EXPECT_GE(Contrast(outer.Tint, ground), 3.0f) << "the edge against the ground";
    }
    // The red has a lightness of about 0.14, so a ratio of 3 needs an edge of about 0.51 or
    // lighter, or one that is nearly black. A nearly black edge would fail against the dark
    // grounds above, so only a light edge passes both checks.
    EXPECT_GE(Contrast(outer.Tint, red), 3.0f) << "the words against their edge";
    // Contrast ignores opacity, so a light but almost transparent edge would pass the ratios
    // without this limit.
    EXPECT_GE(outer.Tint.A, 0.6f);
}

// The placement is a static function of plain numbers, so this test needs neither the fixture nor
// a HUD. The row is 1024 wide and its middle is 512.
TEST(HudSystemLogPlace, TheLinesTakeTheNearestFreeStretchOfTheirRow) {
    constexpr float Gap = HudSystemLog::ClearGap;
    struct Case {
        const char* Name;
        // Each pair is the start and end of a covered stretch. TextW is the width of the words,
        // and Want is where their centre should land, not their left edge.
        std::vector<std::pair<float, float>> Blocked;
        float TextW, Want;
    };
    // Words 400 wide around 512 span 312 to 712, so a window from 800 leaves them alone, while one
    // from 553 pushes their right end to 553 - Gap and their centre 200 further left. With 450 to
    // 700 covered, 300 wide words go left, since that centre is nearer to 512 than the one at 700
    // + Gap + 150. When nothing fits, they take the middle of the widest gap, here 0 to 200 - Gap.
    const Case cases[] = {
        {"nothing in the way", {}, 400, 512},
        {"a window beside the words", {{800, 1024}}, 400, 512},
        {"the shop at 1024: left of it", {{553, 781}, {796, 1024}}, 400, 553 - Gap - 200},
        {"a window on the left: right of it", {{0, 400}}, 300, 400 + Gap + 150},
        {"the nearer of two stretches", {{450, 700}}, 300, 450 - Gap - 150},
        {"no stretch holds them: the widest", {{200, 500}, {560, 900}}, 400, (0 + 200 - Gap) / 2},
        {"one window over the whole row", {{0, 1024}}, 400, 512},
    };
    // One scratch list serves all the cases, so a result that depended on what an earlier call
    // left in it would show up here.
    std::vector<std::pair<float, float>> work;
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HudSystemLog::ClearCentre(512, c.TextW, 1024, c.Blocked, work), c.Want) << c.Name;
}

/// The lines move clear of a window that stands over the right half of their place, whichever kind of window it is:
/// a play window's frame, an NPC's service window or the NPC's own dialog; and back once it is shut.
TEST_F(HudTest, SystemLinesMoveClearOfAWindowAndBack) {
    // The three windows are made in different ways on purpose: the lines have to recognise each
    // kind as an obstacle, not just the common frame.
    std::unique_ptr<ZqUiWindow> shop =
        ZqWindowFrame::Make(Hud->Ui, "CGUIShopWindow", *Hud->Root(), {228, 395}, "Shop", {});
    Element& reward =
        ZqNpcWindowKit::Window(Hud->Ui, *Hud->Root(), {.Name = "CGUIPvPRewardWindow", .W = 228, .H = 395});
    struct Case {
        const char* Name;
        Element* Window;
    };
    const Case cases[] = {{"a play window's frame", &shop->Root},
                          {"an NPC's service window", &reward},
                          {"the NPC's dialog", &Hud->NpcDialog->Window->Root}};
    const HudSystemLog& log = *Hud->System;
    // This is the place of the lines with nothing in the way: centred, and rounded to a whole unit
    // so that the comparison can be exact.
    const float home = ZqUi::Round((Hud->SW() - HudSystemLog::W) / 2);
    for (const Case& c : cases) {
        Element& window = *c.Window;
        window.SetActive(false);
        // On the 1280 wide screen the window starts at 680, only 40 right of the middle, so words
        // wider than 80 run into it.
        ZqUi::Place(window, ZqUi::Round(Hud->SW() / 2 + 40), 0);
        Combat.Message("Purchase complete: 1. Small Healing Draught x2");
        Frames();
        EXPECT_EQ(log.ShownX, home) << c.Name << ": a hidden window is no obstacle";
        EXPECT_EQ(log.ShownW, HudSystemLog::W) << c.Name;
        window.SetActive(true);
        Frames();
        const float x = window.Layout().Position.x;
        // The words are measured on their own because the label's box is wider than they are. It
        // is the words that must stay clear, not the empty part of the box.
        const float words = Hud->Root()->FindDeep("SystemLines")->As<zq::Label>()->Measure().x;
        // This makes sure there is something to avoid. With a shorter message the words would miss
        // the window even without moving.
        ASSERT_GT(home + HudSystemLog::W / 2 + words / 2, x) << c.Name << ": centred, the words would reach it";
        const float centre = log.ShownX + log.ShownW / 2;
        // The words are centred in their box, so their right end is the centre plus half their
        // width. The extra 1 allows for rounding.
        EXPECT_LE(centre + words / 2, x - HudSystemLog::ClearGap + 1) << c.Name << ": the words end before it";
        EXPECT_GE(centre - words / 2, 0.0f) << c.Name;
        EXPECT_GE(log.ShownX, 0.0f) << c.Name;
        // The window must be shut before the next round, or it would still push the lines aside
        // while another kind of window is being tested.
        window.SetActive(false);
        Frames();
        EXPECT_EQ(log.ShownX, home) << c.Name << ": back in place once the window is shut";
        EXPECT_EQ(log.ShownW, HudSystemLog::W) << c.Name;
    }
}

/// A window at the right edge that holds two pages out to its left over the middle of the screen, as the options
/// hold the graphics and the display pages: the system lines keep clear of the pages too, and the world's names and
/// numbers are not drawn beneath them.
TEST_F(HudTest, WhatKeepsClearOfAWindowKeepsClearOfThePagesItHoldsOutBesideIt) {
    constexpr float W = 228, H = 395;
    std::unique_ptr<ZqUiWindow> options =
        ZqWindowFrame::Make(Hud->Ui, "CGUIOptionWindow", *Hud->Root(), {W, H}, "Options", {});
    const float x = Hud->SW() - W;
    ZqUi::Place(options->Root, x, 0);
    options->Root.SetActive(true);
    // The pages are children placed at negative x, outside the frame's own rectangle. With the
    // frame at 1280 - 228 = 1052 they start at 824 and 596, so looking at the frame's size alone
    // would miss them.
    ZqUi::NewRect("graphics", options->Root, -W, 0, W, H);
    ZqUi::NewRect("display", options->Root, -2 * W, 0, W, H / 2);
    Combat.Message("Battle pass: level 7 reached! Take the reward in the server menu");
    Frames();
    const HudSystemLog& log = *Hud->System;
    const float words = Hud->Root()->FindDeep("SystemLines")->As<zq::Label>()->Measure().x;
    const float centre = log.ShownX + log.ShownW / 2;
    // A message wider than its box counts only as wide as the box. The limit is the outer page's
    // left edge at 596, less the gap.
    EXPECT_LE(centre + std::min(words, log.ShownW) / 2, x - 2 * W - HudSystemLog::ClearGap + 1)
        << "the lines end before the outer page";
    EXPECT_GE(log.ShownX, 0.0f);
    // One probe falls in each part, at x = 606, 834 and 1062, all at a height of 100 that even the
    // shorter page reaches.
    for (const float at : {x - 2 * W + 10, x - W + 10, x + 10})
        EXPECT_TRUE(ZqStacking::Covered(Hud->WorldCovers, {at, 100, 4, 4})) << at;
    // The outer page is half as high and ends at 197.5, so a probe at 217.5 in the same column is
    // free. The covers therefore follow each page's own rectangle rather than one box around them
    // all.
    EXPECT_FALSE(ZqStacking::Covered(Hud->WorldCovers, {x - 2 * W + 10, H / 2 + 20, 4, 4}))
        << "below the shorter page the world shows";
}

/// A window opened over the notice of a fall, as the quest journal in the middle of the screen, goes behind it: the
/// player still reads that the character fell and finds the way back.
TEST_F(HudTest, TheNoticeOfAFallStaysInFrontOfAWindowOpenedAfterIt) {
    // The first callback supplies the notice and the second is the action for going back, which
    // does nothing here. Offer is set so that the return button exists.
    Hud->SetFallen([] { return FallenNotice{.Text = "You have fallen.", .Offer = true}; }, [] {});
    Frames(2);
    const Element* button = Hud->Fallen->ReturnButton();
    ASSERT_NE(button, nullptr);
    const Element* notice = button;
    // Sibling indices compare only under one parent, so this climbs from the button to the
    // ancestor directly below the root, where the journal also sits.
    while (notice->Parent() && notice->Parent() != Hud->Root())
        notice = notice->Parent();
    std::unique_ptr<ZqUiWindow> journal =
        ZqWindowFrame::Make(Hud->Ui, "CGUIQuestWindow", *Hud->Root(), {400, 460}, "Quest journal", {});
    ZqUi::Place(journal->Root, ZqUi::Round((Hud->SW() - 400) / 2), 130);
    journal->Root.SetActive(true);
    // The journal is put in front explicitly, so the notice can only be ahead of it afterwards if
    // the HUD raises it again during the frames.
    journal->Root.SetAsLastSibling();
    Frames(2);
    EXPECT_GT(notice->SiblingIndex(), journal->Root.SiblingIndex()) << "the notice stands in front of the journal";
    EXPECT_TRUE(Hud->Fallen->Visible());
}

TEST_F(HudTest, TheTargetFrameShowsTheSelectionWithItsLevelColour) {
    Combat.Level = 1;
    Combat.Target = std::make_shared<WorldEntity>(
        WorldEntity{.Kind = ObjKind::Monster, .Serial = 9, .RecIndex = 0, .Name = "Dune Snapper", .HpRate = 5000});
    Frames();
    EXPECT_TRUE(Hud->Target->Mob->Visible());
    EXPECT_FALSE(Hud->Target->CharWin->Visible());
    EXPECT_EQ(Hud->Target->MobFrame->MobLightsShown, 2);
    EXPECT_FALSE(Hud->Target->MobFrame->MobIconsShown.empty());
    // The icons are copied before another frame, to show that updating an unchanged target neither
    // adds to the list nor reorders it.
    const std::vector<std::string> icons = Hud->Target->MobFrame->MobIconsShown;
    Frames();
    EXPECT_EQ(Hud->Target->MobFrame->MobIconsShown, icons);
    // An NPC is named after its own store, whatever its record index says.
    const auto stores = ZqTables::Stores();
    // The chosen store has an index other than 0 while the entity's RecIndex stays 0, so a title
    // looked up by the wrong field would be that of store 0. The assertion below on the two titles
    // makes sure the mistake would be visible.
    const auto other = std::ranges::find_if(stores, [](const StoreEntry& store) { return store.index != 0; });
    ASSERT_NE(other, stores.end());
    ASSERT_NE(HudNpcNames::NpcTitle(&*other), HudNpcNames::NpcTitle(ZqTables::Store(0)));
    Combat.Target = std::make_shared<WorldEntity>(WorldEntity{
        .Kind = ObjKind::Npc, .Serial = 3, .RecIndex = 0, .StoreIndex = static_cast<uint16_t>(other->index)});
    Frames();
    const Element* name = Hud->Target->Mob->Root.FindDeep("name");
    ASSERT_NE(name, nullptr);
    const zq::Label* label = name->As<zq::Label>();
    // The text may sit on the "name" element itself or on a child called "label", so both places
    // are tried.
    if (!label && name->FindDeep("label")) label = name->FindDeep("label")->As<zq::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), HudNpcNames::NpcTitle(&*other));
    EXPECT_EQ(Hud->Target->MobFrame->MobLightsShown, 7);
    Combat.Target = nullptr;
    Frames();
    EXPECT_FALSE(Hud->Target->Mob->Visible());
}

TEST_F(HudTest, WindowsPushedOffTheScreenComeBack) {
    Frames();
    Hud->Target->Mob->SetPos({1200, 700});
    Hud->ClampWindows();
    // The frame is 232 by 98, so the farthest corner that keeps it whole on the screen is 1048,
    // 622. Both axes are pulled back, not only the one that is farther out.
    EXPECT_EQ(Hud->Target->Mob->Pos(), Vec2(1280 - 232, 720 - 98));
    // Here x is just 0.4 past the limit while y is well inside. Correcting one axis must leave the
    // other where the player put it.
    Hud->Target->Mob->SetPos({1280 - 232 + 0.4f, 10});
    Hud->ClampWindows();
    EXPECT_FLOAT_EQ(Hud->Target->Mob->Pos().y, 10);
}

TEST_F(HudTest, EnterSendsATypedLineABlankOneNothingAndEscClearsTheField) {
    // Focus, text and closing key each get a frame of their own, because each is taken up only
    // when the next frame runs. Both Return and Escape must take the focus away again.
    const auto type = [&](std::string_view text, Key end) {
        Hud->FocusChat();
        Frames();
        EXPECT_TRUE(Hud->ChatFocused());
        _input.Type(text);
        Frames();
        _input.TapKey(end);
        Frames();
        EXPECT_FALSE(Hud->ChatFocused());
    };
    type("hello, \u0441\u0432\u0456\u0442", Key::Return);
    EXPECT_EQ(Sent, std::vector<std::string>{"hello, \u0441\u0432\u0456\u0442"});
    EXPECT_EQ(Hud->Chat->Input->Text(), "");
    // White space of any kind is no line: it clears the field and sends nothing.
    for (std::string_view blank : {"   ", " \t ", "\v\f", "\u00A0", "\u3000 \u3000"}) {
        // The last two cases hold a no-break space and an ideographic space, which are several
        // bytes each in UTF-8, so a test of single bytes for white space would let them through.
        // The count stays at the one line sent before.
        type(blank, Key::Return);
        EXPECT_EQ(Sent.size(), 1u) << Sent.back();
        EXPECT_EQ(Hud->Chat->Input->Text(), "");
    }
    type("a draft", Key::Escape);
    // Escape drops the draft without submitting it, so the count does not move here either.
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Hud->Chat->Input->Text(), "");
    // What the controller hands back stays in the field, such as the whisper's name.
    Keep = "/Ivo ";
    // The submit callback now returns Keep, and that text replaces the usual empty field.
    type("/Ivo hi", Key::Return);
    EXPECT_EQ(Hud->Chat->Input->Text(), "/Ivo ");
    // Focusing again puts the caret after what is there, not over a selection of it.
    Hud->FocusChat();
    Frames(2);
    // "/Ivo " is five characters long, so 5 is the position behind the last one. A selection would
    // let the next key wipe the name out.
    EXPECT_EQ(Hud->Chat->Input->Caret(), 5u);
    EXPECT_FALSE(Hud->Chat->Input->HasSelection());
}

TEST_F(HudTest, LegacyLoadingFadesBlackInOnEntryAndAPictureInAndOutOnAMapChange) {
    // The flag is static and would affect later tests, so it is cleared again below, before the
    // last part runs without it.
    ZqLoading::Legacy = true;
    HudLoadingFacts facts{.State = 11, .MapInMode = 0, .LoadedMap = -1, .BaseMap = 0};
    HudLogin login;
    PlainPlates(login);
    login.InWorld = [] { return false; };
    // The facts are read by reference, so changing the local is enough for the next frame to see
    // it. Binding again replaces the fixture's login, and this one is not in the world.
    login.LoadingFacts = [&] { return facts; };
    Hud->Bind(std::move(login));
    Frames(30);
    EXPECT_TRUE(Hud->OldLoadingVisible());
    EXPECT_EQ(Hud->LoadingShown(), "black");
    // Thirty frames are half a second, so the black rises by one a second and reaches 0.5.
    EXPECT_NEAR(Hud->Loading->Alpha, 0.5f, 0.02f);
    facts.State = 12;
    Frames();
    // The black goes at once when the state changes to 12, unlike the picture below, which fades
    // out.
    EXPECT_FALSE(Hud->OldLoadingVisible());
    // A map change shows a picture that fades in and, after loading, out at 0.7 a second.
    facts = {.State = 11, .MapInMode = 1, .LoadedMap = 0, .BaseMap = 1};
    Frames(60);
    EXPECT_NE(Hud->LoadingShown(), "black");
    // Sixty frames are one second, and one second at 0.7 gives 0.7.
    EXPECT_NEAR(Hud->Loading->Alpha, 0.7f, 0.02f);
    facts.State = 12;
    Frames(30);
    EXPECT_TRUE(Hud->OldLoadingVisible());
    // Half a second takes off 0.35, which leaves 0.35 and the picture still visible.
    EXPECT_NEAR(Hud->Loading->Alpha, 0.35f, 0.02f);
    // The remaining 0.35 needs another half second, or 30 frames; 40 leave a margin.
    Frames(40);
    EXPECT_FALSE(Hud->OldLoadingVisible());
    ZqLoading::Legacy = false;
    // Without legacy loading only the loading screen's picture is reported.
    facts = {.State = 11, .ScreenShown = true, .ScreenPicture = "Loading/007"};
    Frames();
    EXPECT_FALSE(Hud->OldLoadingVisible());
    // The name comes straight from the facts, while the old loading picture stays hidden although
    // the state is 11 again.
    EXPECT_EQ(Hud->LoadingShown(), "Loading/007");
}

}  // namespace
}  // namespace zq
