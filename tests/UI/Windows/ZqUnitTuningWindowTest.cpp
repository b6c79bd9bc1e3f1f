// The workshop window on the sample game: a unit loaded by its key, a part, a magazine and a pack exchanged by
// pointer, the commit's three requests each after the answer to the one before, and the window's guards.
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Game/Items/InvItem.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Protocol/ZqWire.h"
#include "Support/SampleGame.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Windows/Units/ZqUnitTips.h"
#include "UI/Windows/Units/ZqUnitTuningWindow.h"

namespace zq {
namespace {

// CargoPack is the number of a part within the Back category; the commit test looks for it among
// the candidates offered there.
constexpr int Back = UnitPart::Back, CargoPack = 2;

// The window works on a real ZqUnitTuning over a real ZqUnitState. Requests only collect in Sent,
// so a test answers them itself through the tuning's result methods and ticks the window to move
// the commit on.
class UnitTuningWindow : public testing::Test {
protected:
    UnitTuningWindow() {
        // The unit sits in slot 1, and the key's Upt below is also 1: that number is how the key
        // leads to its unit.
        ZqUnitSlot& unit = Units.Slots[1];
        unit.Frame = 0;
        unit.Gauge = uint32_t(ZqUnitData::FrameHp(0));
        unit.Parts = *ZqUnitData::DefaultParts(0);
        // Each value packs two halves, here 0 in the low sixteen bits and 3 in the high ones. The
        // shift binds tighter than the or, so no brackets are needed. With 3 the magazine is not
        // full, so choosing a full one counts as a change.
        unit.Bullet = {0 | 3u << 16, ZqUnitSlot::EmptyBullet};
        unit.Spare.fill(ZqUnitSlot::EmptyBullet);
        Key->Table = ServerItemTable::UnitKey;
        Key->Serial = 77;
        Key->Upt = 1;
        Tuning.AvatarLevel = [] { return 30; };
    }

    void Click(const Element* element) { Ui.Click(element); }
    /// The op of each frame sent since the last call.
    std::vector<ZqOp> SentOps() {
        std::vector<ZqOp> ops;
        for (const Bytes& frame : Sent)
            ops.push_back({frame[2], frame[3]});
        // Emptied on reading, so each call reports only what was sent since the one before and a
        // repeated request would show up.
        Sent.clear();
        return ops;
    }

    // Declared first, so the sample game's folder is in use before the constructor body asks
    // ZqUnitData for the frame's figures.
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqUnitState Units;
    ZqUnitTuning Tuning{Units};
    std::shared_ptr<InvItem> Key = std::make_shared<InvItem>();
    std::shared_ptr<const InvItem> Held;
    std::vector<Bytes> Sent;
    std::vector<std::string> Said;
    int Released = 0, KeyChanges = 0;
    int64_t Money = 1'000'000;
    float BarsTop = 720;
    // The last member, so it is built after everything its callbacks touch and destroyed before
    // any of it.
    ZqUnitTuningWindow Window{*Ui.Ui,
                              Ui.Ui->Screen,
                              Tuning,
                              {.HeldItem = [this] { return Held; },
                               .Holding = [this] { return Held != nullptr; },
                               .ReleaseHeld =
                                   [this] {
                                       // Releasing empties the cursor as well as counting, which
                                       // is why tests set Held again before each click that needs
                                       // something held.
                                       ++Released;
                                       Held.reset();
                                   },
                               .Send = [this](const Bytes& frame) { Sent.push_back(frame); },
                               .Say = [this](const std::string& text) { Said.push_back(text); },
                               .Rizazi = [this] { return Money; },
                               .Currency = [] { return std::string("Rizazi"); },
                               .ShowTip = Quiet{},
                               .HideTip = Quiet{},
                               .KeyChanged = [this] { ++KeyChanges; },
                               .TuningClosed = Quiet{},
                               .BarsTop = [this] { return BarsTop; }}};
};

TEST_F(UnitTuningWindow, ItEndsAboveTheBarsAndShowsItsFactsWholeAtAReadableSize) {
    using W = ZqUnitTuningWindow;
    Window.OpenTuning();
    EXPECT_EQ(Window.Scale(), 1.0f) << "a tall screen has room for the whole window";
    // The hot-key bar of a 640-high screen.
    BarsTop = 535;
    // The bars are read again at each tick, so the window shrinks and grows back while it stays
    // open.
    Window.Tick();
    EXPECT_LT(Window.Scale(), 1.0f);
    // The window's top stays at At.y and only its height is scaled, so its lower edge lands
    // exactly on the bars' top.
    EXPECT_NEAR(W::At.y + W::H * Window.Scale(), 535, 0.01);
    BarsTop = 720;
    Window.Tick();
    EXPECT_EQ(Window.Scale(), 1.0f);

    Ui.Frame();
    Held = Key;
    Click(Window.FrameSlot());
    ASSERT_TRUE(Tuning.Loaded());
    // Positions come from the layout before scaling, so they can be compared with the window's own
    // width W.
    const auto left = [this](std::string_view name) { return Window.Named(name)->Layout().Position.x; };
    const auto right = [this](std::string_view name) {
        const Element& element = *Window.Named(name);
        return element.Layout().Position.x + element.Layout().SizeDelta.x;
    };
    // Each row reads label, value, label, value, without overlap and inside the window.
    for (const auto& [first, second] : {std::pair{"frame", "armour"}, {"defence", "mobility"}}) {
        const std::string a(first), b(second);
        EXPECT_LE(right(a + "_label"), left(a + "_value")) << a;
        EXPECT_LE(right(a + "_value"), left(b + "_label")) << a;
        EXPECT_LE(right(b + "_label"), left(b + "_value")) << b;
        EXPECT_LE(right(b + "_value"), W::W) << b;
    }
    // Text that does not fit could be made smaller or cut with an ellipsis. Both are ruled out:
    // the size has a lower limit and the character U+2026 must not appear.
    for (const std::string_view name :
         {"frame_value", "defence_value", "armour_value", "mobility_value", "weapon_name0", "weapon_name1"}) {
        const zq::Label& label = *Window.Named(name)->As<zq::Label>();
        EXPECT_GE(label.Style().Size, W::LeastFontPx) << name;
        EXPECT_EQ(label.Text().find("\u2026"), std::string::npos) << name << ": " << label.Text();
    }
    EXPECT_EQ(Window.TextOf("frame_value"), ZqUnitTips::FrameName(0));
}

TEST_F(UnitTuningWindow, WithNothingLoadedItShowsEmptyFactsAndOnlyTheCloseButtonsAct) {
    Window.OpenTuning();
    Ui.Frame();
    EXPECT_TRUE(Window.TuningVisible());
    EXPECT_EQ(Window.TextOf("title"), "Walker Workshop");
    const auto tint = [&](std::string_view name) { return Window.Named(name)->As<zq::Label>()->Style().Tint; };
    struct Fact {
        std::string_view Name, Text;
        bool Red;
    };
    // Red marks a figure that is short. With nothing loaded that is the armour and the first
    // weapon's rounds, while the second weapon's equal "0 / 0" stays plain.
    for (const Fact& f :
         {Fact{"frame_value", "", false}, Fact{"defence_value", "0", false}, Fact{"armour_value", "0%", true},
          Fact{"weapon_attack0", "0 - 0", false}, Fact{"weapon_attack1", "0 - 0", false},
          Fact{"weapon_rounds0", "0 / 0", true}, Fact{"weapon_rounds1", "0 / 0", false}}) {
        EXPECT_EQ(Window.TextOf(f.Name), f.Text) << f.Name;
        const Color red{1, 0, 0, 1};
        // An empty text has no visible colour, so its tint is not compared.
        if (!f.Text.empty()) EXPECT_EQ(tint(f.Name) == red, f.Red) << f.Name;
    }
    EXPECT_FALSE(Window.ConfirmEnabled());
    EXPECT_FALSE(Window.RepairEnabled());
    EXPECT_FALSE(Window.CancelEnabled());
    EXPECT_EQ(Window.CandidateTip(0), std::nullopt);
    EXPECT_EQ(Window.AmmoTip(ZqUnitTuning::MagCode), std::nullopt);
    Click(Window.CandidateSlot(0));
    Click(Window.ConfirmButton());
    EXPECT_TRUE(Sent.empty());
    EXPECT_TRUE(Said.empty()) << "confirming with nothing loaded says nothing";

    // Something else than a unit key on the cursor is dropped back and loads nothing.
    auto potion = std::make_shared<InvItem>();
    // Any table other than UnitKey would do; the frame slot has to look at the item's table before
    // it loads.
    potion->Table = ServerItemTable(13);
    Held = potion;
    Click(Window.FrameSlot());
    EXPECT_EQ(Released, 1);
    EXPECT_FALSE(Tuning.Loaded());
}

TEST_F(UnitTuningWindow, ACommitSendsThePartsTheMagazineAndThePackEachAfterTheAnswerBefore) {
    Window.OpenTuning();
    Ui.Frame();
    Held = Key;
    Click(Window.FrameSlot());
    ASSERT_TRUE(Tuning.Loaded());
    EXPECT_EQ(Released, 1) << "the key goes back to its bag slot";
    EXPECT_GE(KeyChanges, 2) << "the bag redraws its lock";
    EXPECT_TRUE(Window.IconShown(Window.FrameSlot()));
    EXPECT_FALSE(Window.ConfirmEnabled()) << "nothing changed yet";

    // The cargo pack on the back, then a full magazine and the third spare pack that the cargo pack makes room for.
    Click(Window.CategoryIcon(Back));
    EXPECT_EQ(Tuning.Category, Back);
    // The strip is searched for the part, so the test does not depend on the order of the
    // candidates. -1 stays when it is not offered, and the ASSERT then stops before a bad index is
    // used.
    int cargo = -1;
    for (int k = 0; k < ZqUnitTuningWindow::Strip; ++k) {
        if (Tuning.CandidateAt(k) == CargoPack) cargo = k;
    }
    ASSERT_GE(cargo, 0);
    Click(Window.CandidateSlot(cargo));
    EXPECT_EQ(Tuning.Parts[Back], CargoPack);
    EXPECT_TRUE(Window.ConfirmEnabled());
    Click(Window.TabImage(1));
    EXPECT_EQ(Tuning.Tab, 1);
    Click(Window.CandidateSlot(0));
    EXPECT_TRUE(Tuning.Pending(ZqUnitTuning::MagCode));
    Click(Window.PackSlot(2));
    // Targets count the magazines first and the spare packs after them, so pack 2 has the number
    // Mags + 2.
    EXPECT_EQ(Tuning.AmmoTarget, ZqUnitTuning::Mags + 2);
    Click(Window.CandidateSlot(0));
    EXPECT_TRUE(Tuning.Pending(ZqUnitTuning::PackCode + 2));
    ASSERT_TRUE(Window.AmmoTip(ZqUnitTuning::PackCode + 2));
    EXPECT_NE(Window.AmmoTip(ZqUnitTuning::PackCode + 2)->find("Walker Rounds"), std::string::npos);
    // Pack 5 is out of reach even with the cargo pack on, so the click must leave the earlier
    // target in place.
    Click(Window.PackSlot(5));
    EXPECT_EQ(Tuning.AmmoTarget, ZqUnitTuning::Mags + 2) << "a pack beyond the cargo pack's room is locked";

    Click(Window.ConfirmButton());
    EXPECT_EQ(Tuning.Step, 1);
    EXPECT_FALSE(Window.ConfirmEnabled()) << "a running commit";
    // Several ticks without an answer show that the request is neither repeated nor followed by
    // the next one.
    for (int i = 0; i < 3; ++i)
        Window.Tick();
    EXPECT_EQ(SentOps(), std::vector<ZqOp>{ZqOp(23, 5)}) << "one request, then the wait for its answer";

    uint32_t rizazi = 0, gold = 0;
    // The answer to the first request is built by hand: the result 0, the unit's slot 1, and from
    // byte 2 on the parts as they were chosen.
    Bytes parts(32, 0);
    parts[1] = 1;
    for (int c = 0; c < UnitPart::Parts; ++c)
        parts[size_t(2 + c)] = Tuning.Parts[size_t(c)];
    const auto u32 = [&parts](size_t at, uint32_t value) {
        // Writes the lowest byte first: 3 << 16 becomes the bytes 0, 0, 3, 0.
        for (size_t i = 0; i < 4; ++i)
            parts[at + i] = uint8_t(value >> (8 * i));
    };
    // The parts' answer still carries the old magazine, so the magazine chosen in the window
    // remains to be sent in the next request.
    u32(8, 3u << 16);
    u32(12, ZqUnitSlot::EmptyBullet);
    ASSERT_EQ(Tuning.OnTuningResult(parts, rizazi, gold), 0);
    // Two ticks again: the first may send the next request, the second must not send it twice.
    Window.Tick();
    Window.Tick();
    EXPECT_EQ(SentOps(), std::vector<ZqOp>{ZqOp(23, 9)});
    Bytes bullets(20, 0);
    bullets[1] = 1;
    bullets[2] = 0;
    bullets[3] = 255;
    ASSERT_EQ(Tuning.OnBulletResult(bullets, rizazi, gold), 0);
    Window.Tick();
    EXPECT_EQ(SentOps(), std::vector<ZqOp>{ZqOp(23, 11)});
    const Bytes packs = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0};
    ASSERT_EQ(Tuning.OnPackResult(packs, rizazi, gold), 0);
    // The success message comes only now, after the third answer; by then the step is back at 0
    // and the plan no longer differs from the unit.
    Window.Tick();
    EXPECT_EQ(Said, std::vector<std::string>{"The walker is tuned."});
    EXPECT_EQ(Tuning.Step, 0);
    EXPECT_FALSE(Tuning.Differs());
    // The stored unit itself now has the full pack, so the commit reached Units and not just the
    // tuning's plan.
    EXPECT_EQ(Units.Slots[1].Spare[2], ZqUnitSlot::Full(0));
}

TEST_F(UnitTuningWindow, ShortMoneyIsSaidAndClosingDropsTheChanges) {
    Window.OpenTuning();
    Ui.Frame();
    Held = Key;
    Click(Window.FrameSlot());
    Click(Window.TabImage(1));
    Click(Window.CandidateSlot(0));
    // The money is taken away after the magazine was chosen, so there is a change to confirm and
    // only the fee stands in its way.
    Money = 0;
    Click(Window.ConfirmButton());
    EXPECT_EQ(Said, std::vector<std::string>{"Not enough Rizazi for the workshop's fee."});
    // The refusal comes before the commit starts, so the choices stay and can be confirmed later.
    EXPECT_EQ(Tuning.Step, 0);

    // Pressing the chosen magazine again reverts it; holding something only drops it back.
    Click(Window.MagazineSlot(0));
    EXPECT_FALSE(Tuning.Pending(ZqUnitTuning::MagCode));
    Click(Window.CandidateSlot(0));
    Held = Key;
    Click(Window.MagazineSlot(0));
    Held = Key;
    Click(Window.CandidateSlot(0));
    // One release was the key loading the unit; the other two are the clicks on the magazine and
    // on the candidate.
    EXPECT_EQ(Released, 3) << "each click only drops the held item back";
    // Had the click with a held item also pressed the magazine, the choice would have been
    // reverted.
    EXPECT_TRUE(Tuning.Pending(ZqUnitTuning::MagCode));

    const int changes = KeyChanges;
    Window.CloseTuning();
    EXPECT_FALSE(Window.TuningVisible());
    EXPECT_FALSE(Tuning.Loaded());
    // Closing reports the key exactly once, so that the bag can redraw it without its lock.
    EXPECT_EQ(KeyChanges, changes + 1);
    EXPECT_TRUE(Sent.empty());
}

TEST_F(UnitTuningWindow, TheKeyTipNamesTheFrameAndItsFigures) {
    const std::optional<std::string> tip = ZqUnitTips::KeyTip(Units, 1);
    ASSERT_TRUE(tip);
    // rfind with position 0 can match only at the very start, so this checks what the tip begins
    // with.
    EXPECT_EQ(tip->rfind("<color=#C8D9FF>[Goliath Key]</color>\n", 0), 0u) << *tip;
    EXPECT_NE(tip->find("Durability</color> : " + std::to_string(Units.Slots[1].Gauge) + " / "), std::string::npos);
    EXPECT_NE(tip->find("Starts a Goliath battle walker."), std::string::npos) << "the key's description";
    EXPECT_EQ(ZqUnitTips::KeyTip(Units, 0), std::nullopt) << "an empty slot";
    // Slot numbers outside the range give no tip, as an empty slot does, so a caller need not
    // check the number first.
    EXPECT_EQ(ZqUnitTips::KeyTip(Units, -1), std::nullopt);
    EXPECT_EQ(ZqUnitTips::KeyTip(Units, 4), std::nullopt);
    EXPECT_EQ(ZqUnitTips::PartTip(0, 200), std::nullopt);
    EXPECT_EQ(ZqUnitTips::BulletTip(200, 1), std::nullopt);
}

}  // namespace
}  // namespace zq
