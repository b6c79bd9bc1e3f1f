#include <set>
#include <span>

#include <gmock/gmock.h>

#include "Game/Keys/ZqEscStack.h"
#include "Game/Keys/ZqKeyRules.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

constexpr int32_t Space = 32;
constexpr bool Typing = true;
constexpr bool Playing = false;

struct Keyboard : IZqKeys {
    std::set<int32_t> Holding;
    std::set<int32_t> Fresh;
    int64_t AltLastMs = INT64_MIN;

    bool Held(int32_t vk) const override { return Holding.contains(vk); }
    bool Down(int32_t vk) const override { return Fresh.contains(vk); }

    void Press(int32_t vk) {
        Holding.insert(vk);
        Fresh.insert(vk);
    }

    bool Fires(const ZqKeyMap& map, ZqAction action, bool chatFocus = Playing, int64_t nowMs = 0) {
        return ZqKeyRules::Pressed(map, action, chatFocus, *this, AltLastMs, nowMs);
    }
};

/// Keys held down at once, fresh in this frame, and whether the action fires on them.
struct Held {
    const char* What;
    std::set<int32_t> Holding;
    ZqAction Action;
    bool Typing;
    bool Fires;
};

void ExpectFires(const ZqKeyMap& map, std::span<const Held> cases) {
    for (const Held& c : cases) {
        Keyboard keys;
        for (const int32_t vk : c.Holding)
            keys.Press(vk);
        EXPECT_EQ(keys.Fires(map, c.Action, c.Typing), c.Fires) << c.What << ", " << ZqKeyMap::ActionName(c.Action);
    }
}

TEST(KeyMap, ReadsABindingFromEachKindOfLine) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {" attack = i \r", "I"},
        {"ATTACK=ctrl + f12", "CTRL+F12"},
        {"ATTACK=FOO+SPACE", "SPACE"},
        {"ATTACK=CTRL+FOO", "-"},
        {"ATTACK=NUM(+)", "-"},
        {"ATTACK=ALT+NUM(+)", "ALT+NUM(+)"},
        {"ATTACK==", "="},
        {";ATTACK=A", "-"},
        {"[ATTACK=A]\nATTACK\n=A", "-"},
        {"ATTACK=A\nATTACK=B", "B"},
        {"ATTACK=A\nATTACK=", "-"},
    };
    for (const auto& [text, binding] : cases) {
        EXPECT_EQ(ZqKeyMap::Parse(text).Item(ZqAction::Attack).ToString(), binding) << text;
    }
    EXPECT_EQ(ZqKeyMap::KeyName(91), "VK5B");
    EXPECT_EQ(ZqKeyMap::KeyNameCount(), 86);
    EXPECT_EQ(ZqKeyMap::ActionName(ZqAction::Slot10), "SLOT_10");
}

TEST(KeyMap, RebindsWhenItsFileIsEdited) {
    const TempDir folder;
    Keyboard keys;
    keys.Press('B');
    folder.Write("keymap.DAT", "INVENTORY=I");
    EXPECT_FALSE(keys.Fires(ZqKeyMap::Load(folder.Root(), 0), ZqAction::Inventory));
    folder.Write("keymap.DAT", "INVENTORY=B");
    EXPECT_TRUE(keys.Fires(ZqKeyMap::Load(folder.Root(), 0), ZqAction::Inventory));
    EXPECT_EQ(ZqKeyMap::Load(folder.Root(), 1).Item(ZqAction::Inventory), ZqKeyBinding::None);
}

TEST(KeyRules, ImplyCtrlOutsideTheChatUnlessTheBareKeyIsTaken) {
    const ZqKeyMap map = ZqKeyMap::Parse("ATTACK=SPACE\nITEM_LOOTING=CTRL+SPACE\nMINIMAP=CTRL+M");
    Keyboard keys;
    keys.Press(Space);
    keys.Press('M');
    EXPECT_TRUE(keys.Fires(map, ZqAction::Attack));
    EXPECT_FALSE(keys.Fires(map, ZqAction::ItemLooting));
    EXPECT_FALSE(ZqKeyRules::HeldForRepeat(map, ZqAction::ItemLooting, Playing, keys));
    EXPECT_TRUE(keys.Fires(map, ZqAction::Minimap));
    EXPECT_FALSE(keys.Fires(map, ZqAction::Minimap, Typing));

    keys.Press(VkCtrl);
    EXPECT_TRUE(keys.Fires(map, ZqAction::ItemLooting));
    EXPECT_FALSE(keys.Fires(map, ZqAction::Attack)) << "the bare key gives way to its chord";
    EXPECT_TRUE(keys.Fires(map, ZqAction::Minimap, Typing));
    keys.Fresh.clear();
    EXPECT_FALSE(keys.Fires(map, ZqAction::ItemLooting));
    EXPECT_TRUE(ZqKeyRules::HeldForRepeat(map, ZqAction::ItemLooting, Playing, keys));
}

TEST(KeyRules, AChordBeatsItsBareKeyWhateverTheChainOrder) {
    // The sample game's mouse scheme: S opens the skill window, which the chain offers long before the shadows.
    const ZqKeyMap map = ZqKeyMap::Parse(
        "SKILL_WINDOW=S\nRENDER_SHADOW=CTRL+S\nHIDE_UI=ALT+H\nKEYBOARD_MOVE_METHOD=H\n"
        "INVENTORY=I");
    const Held cases[] = {
        {"S alone", {'S'}, ZqAction::SkillWindow, Playing, true},
        {"S alone", {'S'}, ZqAction::RenderShadow, Playing, false},
        {"Ctrl+S", {VkCtrl, 'S'}, ZqAction::SkillWindow, Playing, false},
        {"Ctrl+S", {VkCtrl, 'S'}, ZqAction::RenderShadow, Playing, true},
        {"Alt+H", {VkAlt, 'H'}, ZqAction::KeyboardMoveMethod, Playing, false},
        {"Alt+H", {VkAlt, 'H'}, ZqAction::HideUi, Playing, true},
        {"Shift+S has no chord of its own", {VkShift, 'S'}, ZqAction::SkillWindow, Playing, true},
        {"Ctrl+I has no chord of its own", {VkCtrl, 'I'}, ZqAction::Inventory, Playing, true},
    };
    ExpectFires(map, cases);
}

/// A capital typed into a focused field is Shift over a letter: the letter stays with the field, while the chords of
/// Ctrl and Alt and the keys that write nothing still reach their actions.
TEST(KeyRules, ACapitalTypedIntoAFieldIsNoChord) {
    const ZqKeyMap map = ZqKeyMap::Parse("INVENTORY=I\nMACRO_WINDOW=Y\nQUIT=ALT+Q\nALL_WINDOW_CLOSE=F12\nATTACK=SPACE");
    const Held cases[] = {
        {"Shift+I in a field", {VkShift, 'I'}, ZqAction::Inventory, Typing, false},
        {"Shift+Space in a field", {VkShift, Space}, ZqAction::Attack, Typing, false},
        {"Shift+I in the world", {VkShift, 'I'}, ZqAction::Inventory, Playing, true},
        {"Ctrl+I in a field", {VkCtrl, 'I'}, ZqAction::Inventory, Typing, true},
        {"Ctrl+Shift+I in a field", {VkCtrl, VkShift, 'I'}, ZqAction::Inventory, Typing, true},
        {"Alt+Q in a field", {VkAlt, 'Q'}, ZqAction::Quit, Typing, true},
        {"Shift+F12 in a field", {VkShift, 123}, ZqAction::AllWindowClose, Typing, true},
    };
    ExpectFires(map, cases);
    Keyboard held;
    held.Holding = {VkShift, 'Y'};
    EXPECT_FALSE(ZqKeyRules::HeldForRepeat(map, ZqAction::MacroWindow, Typing, held));
}

/// Ctrl+A, C, V and X and Shift over a caret key edit a focused field (select all, copy, paste, cut, select): they
/// never switch the combat mode or open a window behind it, bound bare or as the chord itself.
TEST(KeyRules, AFieldKeepsItsEditingChords) {
    const ZqKeyMap map = ZqKeyMap::Parse("COMBAT_MODE=A\nINVENTORY=CTRL+V\nPARTY_WINDOW=X\nMINIMAP=LEFT\nQUIT=ALT+A");
    const Held cases[] = {
        {"Ctrl+A in a field", {VkCtrl, 'A'}, ZqAction::CombatMode, Typing, false},
        {"Ctrl+V in a field", {VkCtrl, 'V'}, ZqAction::Inventory, Typing, false},
        {"Ctrl+X in a field", {VkCtrl, 'X'}, ZqAction::PartyWindow, Typing, false},
        {"Shift+Left in a field", {VkShift, 37}, ZqAction::Minimap, Typing, false},
        {"Ctrl+A in the world", {VkCtrl, 'A'}, ZqAction::CombatMode, Playing, true},
        {"Ctrl+V in the world", {VkCtrl, 'V'}, ZqAction::Inventory, Playing, true},
        {"Alt+A in a field", {VkAlt, 'A'}, ZqAction::Quit, Typing, true},
    };
    ExpectFires(map, cases);
    Keyboard held;
    held.Holding = {VkCtrl, 'A'};
    EXPECT_FALSE(ZqKeyRules::HeldForRepeat(map, ZqAction::CombatMode, Typing, held));
}

TEST(KeyRules, RepeatHeldAltBindingsOnOneClock) {
    const ZqKeyMap map = ZqKeyMap::Parse("HIDE_UI=ALT+K\nQUIT=ALT+Q");
    Keyboard keys;
    keys.Holding = {VkAlt, 'K', 'Q'};
    EXPECT_TRUE(keys.Fires(map, ZqAction::HideUi, Playing, 0));
    EXPECT_FALSE(keys.Fires(map, ZqAction::Quit, Playing, 500));
    EXPECT_TRUE(keys.Fires(map, ZqAction::HideUi, Playing, 501));
    EXPECT_FALSE(ZqKeyRules::HeldForRepeat(map, ZqAction::HideUi, Playing, keys));
    keys.Holding = {VkAlt};
    keys.Fresh = {'Q'};
    EXPECT_TRUE(keys.Fires(map, ZqAction::Quit, Playing, 1002)) << "a key that went down and up in one frame";
    EXPECT_TRUE(ZqKeyRules::ChainGate(false, false, false, true, Typing));
    EXPECT_FALSE(ZqKeyRules::ChainGate(true, false, false, false, Typing));
}

TEST(EscStack, ClosesTheNewestThingThatIsStillThere) {
    using Kind = ZqEscStack::Kind;
    ZqEscStack stack;
    for (const int32_t window : {7, 19, 7, 8, 40}) {
        stack.Push(Kind::Window, window);
    }
    std::vector<int32_t> offered;
    EXPECT_TRUE(stack.Escape([&](Kind, int32_t id) { return offered.emplace_back(id) != 40; }));
    EXPECT_THAT(offered, testing::ElementsAre(40, 7));

    stack.Push(Kind::Held, 8);
    stack.Push(Kind::Window, 5);
    EXPECT_EQ(stack.Count(), 3);
    std::vector<int32_t> closed;
    stack.CloseAll([&](int32_t id) { closed.push_back(id); });
    EXPECT_THAT(closed, testing::ElementsAre(5, 19));
    EXPECT_FALSE(stack.Escape([](Kind, int32_t) { return true; }));
}

}  // namespace
}  // namespace zq
