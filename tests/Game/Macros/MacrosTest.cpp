/*
 * Covers the macro models and the record that carries them over the wire. Reading sanitizes each
 * link, then ties bag links to the items found through an inventory view; writing turns those
 * items back into slot links. The steps, potions and chat models are also tested alone for what
 * they accept, clear and clamp. Skills and forces reach the models through a lookup function the
 * test supplies.
 */
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Items/InvItem.h"
#include "Game/Macros/ZqMacroRecord.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/Skills.h"

namespace zq {
namespace {

constexpr uint32_t Force5 = 0x00050103;  // board 3, type 1, index 5
constexpr uint32_t Skill7 = 0x00070007;  // board 7, type 0, index 7

/// A small inventory that the models see through their view.
struct Bag {
    // Keyed by serial. Pointers handed out by the view stay valid until their entry is erased.
    std::map<uint16_t, InvItem> Items;
    bool Loaded = true;

    // The functions capture this, so the Bag must outlive the view and stay where it is. They see
    // later edits of Items, but Loaded is copied once: after changing it, build a new view.
    MacroInventory View() {
        MacroInventory view;
        view.Loaded = Loaded;
        view.Find = [this](uint16_t serial) -> const InvItem* {
            const auto found = Items.find(serial);
            return found == Items.end() ? nullptr : &found->second;
        };
        // Slot numbers count only in storage 0; an item stored elsewhere with the same slot must
        // not match.
        view.BagAt = [this](int32_t slot) -> const InvItem* {
            for (const auto& [serial, item] : Items) {
                if (item.Storage == 0 && item.Slot == slot) return &item;
            }
            return nullptr;
        };
        view.Bag = [this] {
            std::vector<const InvItem*> all;
            for (const auto& [serial, item] : Items)
                all.push_back(&item);
            return all;
        };
        return view;
    }
};

// The second argument is true for a potion row, which takes a force (type 1) but no skill (type
// 0).
TEST(MacroLinks, SanitizeByWhereTheyStand) {
    EXPECT_EQ(ZqMacroLink::Sanitize(Skill7, false), Skill7);
    EXPECT_EQ(ZqMacroLink::Sanitize(Skill7, true), ZqMacroLink::None);
    EXPECT_EQ(ZqMacroLink::Sanitize(Force5, true), Force5);
    EXPECT_EQ(ZqMacroLink::Sanitize(Force5 | 0x10000000, false), ZqMacroLink::None);
    // Bag links: board 0, bag 0..4, slot 0..19 and a top byte of 0 or 0xFF, nothing else.
    for (const auto& [link, kept] :
         std::vector<std::pair<uint32_t, bool>>{{ZqMacroLink::BagLink(0), true},
                                                {ZqMacroLink::BagLink(99), true},
                                                {0xFF000000 | ZqMacroLink::BagLink(21), true},
                                                {0x00140000, false},
                                                {0x00000500, false},
                                                {0x01000000, false},
                                                {0x20000000, false}}) {
        // A kept link comes back unchanged, even with 0xFF in its top byte. BagLink(99) is the
        // last valid one, bag 4 slot 19, while 0x00140000 asks for slot 20 and 0x00000500 for bag
        // 5.
        EXPECT_EQ(ZqMacroLink::Sanitize(link, false), kept ? link : ZqMacroLink::None) << std::hex << link;
        EXPECT_EQ(ZqMacroLink::BagSlotOf(link) >= 0, kept) << std::hex << link;
    }
    // Slots count on through the bags, 20 to each: 47 is bag 2, slot 7.
    EXPECT_EQ(ZqMacroLink::BagSlotOf(ZqMacroLink::BagLink(47)), 47);
    EXPECT_EQ(ZqMacroLink::BagSlotOf(0xFF000000 | ZqMacroLink::BagLink(47)), 47);
    EXPECT_EQ(ZqMacroLink::SfOf(Force5), (ZqMacroLink::SfCode{1, 5}));
    EXPECT_EQ(ZqMacroLink::OfSf(1, 5), Force5);
    EXPECT_EQ(ZqMacroLink::OfSf(3, 5), ZqMacroLink::None);
}

TEST(MacroRecord, RoundTripsAndDropsWhatItMayNotHold) {
    Bag bag;
    // Serial and slot differ on purpose, so mixing them up fails the test: the link names slot 3,
    // the step must find serial 9.
    bag.Items[9] = {.Table = ServerItemTable{13}, .Index = 2, .Serial = 9, .Dur = 5, .Slot = 3};
    macro_result sent{};
    sent.dwPotionLink = {Force5, Skill7, ZqMacroLink::None};  // a skill may not stand in a potion row
    sent.dwPotionValue[0] = 500;
    sent.dwStepLink[0] = Skill7;
    sent.dwStepLink[1] = Force5 | 0x10000000;
    sent.dwStepLink[2] = ZqMacroLink::BagLink(3);
    std::ranges::copy(std::string_view("Selling swords"), sent.szChat[6].begin());
    const auto wire = EncodeRecord(sent);

    const SfDef heal = [] {
        SfDef sf = SkillMaker::SelfBuff(5);
        sf.Key = 0x7104;
        return sf;
    }();
    const SfDef strike = SkillMaker::Attack(7);
    // Hands out the addresses of the two locals, which is why the expectations below can compare
    // pointers.
    const auto lookup = [&](int32_t type, int32_t index) -> const SfDef* {
        if (type == 1 && index == 5) return &heal;
        return type == 0 && index == 7 ? &strike : nullptr;
    };
    ZqMacroPotions potions;
    potions.SfLookup = lookup;
    potions.PotionKind = [](uint16_t) { return 0; };
    ZqMacroSteps steps;
    steps.SfLookup = lookup;
    ZqMacroChat chat;
    const MacroInventory view = bag.View();
    ASSERT_TRUE(ZqMacroRecord::Read(wire, potions, steps, chat, &view));
    // One byte short. The refusal must leave the models alone, since the lines below still expect
    // the first record's content.
    EXPECT_FALSE(ZqMacroRecord::Read(Bytes(953), potions, steps, chat, &view));

    EXPECT_EQ(potions.ForceOf(0), &heal);
    EXPECT_EQ(potions.Link[1], ZqMacroLink::None);
    EXPECT_EQ(potions.Clears, 1);
    EXPECT_EQ(steps.SfAt(0), &strike);
    EXPECT_EQ(steps.SfAt(1), nullptr);
    EXPECT_EQ(steps.SerialAt(2), 9);
    EXPECT_EQ(chat.Line(1, 1), "Selling swords");

    const Bytes saved = ZqMacroRecord::Write(potions, steps, chat, &view);
    ASSERT_EQ(saved.size(), 954u);
    // The save is decoded with the request's own record type, not the one it was received in.
    const auto out = ZqWire::Read<_macro_save_request_clzo>(saved);
    EXPECT_EQ(out.dwPotionLink[0], Force5);
    EXPECT_EQ(out.dwPotionLink[1], ZqMacroLink::None);
    EXPECT_EQ(out.dwPotionValue[0], 500u);
    EXPECT_EQ(out.dwStepLink[0], Skill7);
    EXPECT_EQ(out.dwStepLink[1], ZqMacroLink::None);
    EXPECT_EQ(out.dwStepLink[2], ZqMacroLink::BagLink(3));
    EXPECT_EQ(ZqText::CStr(out.szChat[6]), "Selling swords");

    // Read back what was saved: the same record again.
    ZqMacroPotions potions2;
    potions2.SfLookup = lookup;
    ZqMacroSteps steps2;
    steps2.SfLookup = lookup;
    ZqMacroChat chat2;
    ASSERT_TRUE(ZqMacroRecord::Read(saved, potions2, steps2, chat2, &view));
    // Bad links were dropped on the first read, so a second pass has nothing left to change and
    // the bytes match exactly.
    EXPECT_EQ(ZqMacroRecord::Write(potions2, steps2, chat2, &view), saved);
}

TEST(MacroSteps, FollowTheirItemAndMove) {
    Bag bag;
    // Three stacks of the same kind. Serials 2 and 3 hold the same amount, so only their slots, 15
    // and 11, tell them apart.
    bag.Items[1] = {.Table = ServerItemTable{13}, .Index = 2, .Serial = 1, .Dur = 1, .Slot = 8};
    bag.Items[2] = {.Table = ServerItemTable{13}, .Index = 2, .Serial = 2, .Dur = 7, .Slot = 15};
    bag.Items[3] = {.Table = ServerItemTable{13}, .Index = 2, .Serial = 3, .Dur = 7, .Slot = 11};
    MacroInventory view = bag.View();
    ZqMacroSteps steps;
    ASSERT_TRUE(steps.SetItem(4, &bag.Items[1]));
    bag.Items.erase(1);  // the stack was used up
    // The pointer given to SetItem is dead by now, so the step goes by the item's kind. It takes
    // serial 3 because slot 11 comes before 15, although serial 2 is first in the map.
    EXPECT_EQ(steps.ItemAt(4, &view)->Serial, 3);
    bag.Items.clear();
    EXPECT_EQ(steps.ItemAt(4, &view), nullptr);
    // With no stack of that kind left in a loaded inventory, the lookup also clears the step.
    EXPECT_TRUE(steps.Empty(4));

    steps.Link[5] = ZqMacroLink::BagLink(2);
    bag.Loaded = false;
    view = bag.View();
    steps.ResolveAll(&view);
    EXPECT_FALSE(steps.Empty(5));  // kept until the inventory arrives

    steps.Link[3] = Skill7;
    steps.Move(3, 7, false);
    EXPECT_EQ(steps.Link[7], Skill7);
    EXPECT_TRUE(steps.Empty(3));
    // Moving a step onto itself must not empty it, as clearing the source last would do.
    steps.Move(7, 7, false);
    EXPECT_EQ(steps.Link[7], Skill7);
    bool done = false;
    SfDef passive = SkillMaker::Attack(1);
    passive.Active = false;
    // Drop returns the id of the text that explains a refusal, or 0 when the drop is taken.
    EXPECT_EQ(steps.Drop(0, &passive, &view, {}, done), ZqMacroLink::TextPassive);
    EXPECT_EQ(steps.Drop(0, HeldMacroItem{2}, &view, {}, done), ZqMacroLink::TextNoMacroItem);
}

TEST(MacroPotions, HoldARefusedRowAndWorkOutThresholds) {
    ZqMacroPotions potions;
    potions.Value[0] = 500;
    // The threshold is exclusive: 499 wants a potion, 500 does not. Row 1 has threshold 0 and so
    // wants nothing even at 0.
    EXPECT_TRUE(potions.Wants(0, 499));
    EXPECT_FALSE(potions.Wants(0, 500));
    EXPECT_FALSE(potions.Wants(1, 0));
    potions.AutoSent(0, 400, 9);
    potions.AutoAnswered(9, false, 100);
    // The refusal at 100 holds the row for ten seconds, up to but not including 110, and only
    // while the value is still 400.
    EXPECT_TRUE(potions.Held(0, 400, 109));
    EXPECT_FALSE(potions.Held(0, 401, 109));
    // Sent and refused again, so the expiry is tested on a fresh hold whatever the calls above
    // left behind.
    potions.AutoSent(0, 400, 9);
    potions.AutoAnswered(9, false, 100);
    EXPECT_FALSE(potions.Held(0, 400, 110));

    EXPECT_EQ(ZqMacroPotions::ThresholdOf(1000, 25), 250u);
    // Half of 15 is 7.5, which rounds up to 8.
    EXPECT_EQ(ZqMacroPotions::ThresholdOf(15, 50), 8u);
    EXPECT_EQ(ZqMacroPotions::ThresholdOf(-5, 50), 0u);
    EXPECT_EQ(ZqMacroPotions::ThresholdOfEdit("abc", 900), 0u);
    // 99999 is the ceiling even when the maximum is higher; the next line shows a lower maximum
    // taking over.
    EXPECT_EQ(ZqMacroPotions::ThresholdOfEdit("123456", 200000), 99999u);
    EXPECT_EQ(ZqMacroPotions::ThresholdOfEdit(" 700 ", 500), 500u);
    EXPECT_EQ(ZqMacroPotions::PercentOf(250, 1000), 25);
    // A maximum of 0 must give 0 and not a division by zero.
    EXPECT_EQ(ZqMacroPotions::PercentOf(5, 0), 0);
    EXPECT_EQ(ZqMacroPotions::PercentOf(3000, 1000), 100);

    SfDef mana = SkillMaker::SelfBuff(2);
    mana.Key = 0x8001;
    bool done = false;
    // Row 0 is the HP row and refuses this force; row 1 takes the same one and sets done.
    EXPECT_EQ(potions.Drop(0, &mana, nullptr, {}, done), ZqMacroLink::TextNotRecovery);
    EXPECT_EQ(potions.Drop(1, &mana, nullptr, {}, done), 0);
    EXPECT_TRUE(done);
}

TEST(MacroChat, CleansItsLines) {
    ZqMacroChat chat;
    // 101 characters go in. The tab must not survive, and the rest is cut to 80.
    chat.SetLine(0, 2, std::string(50, 'a') + "\t" + std::string(50, 'b'));
    EXPECT_EQ(chat.Line(0, 2).size(), 80u);
    EXPECT_EQ(chat.Line(0, 2).find('\t'), std::string::npos);
    EXPECT_TRUE(chat.AnyLine(0));
    EXPECT_FALSE(chat.AnyLine(1));
    // Nothing was set for set 2, and asking for it gives an empty line, not an error.
    EXPECT_EQ(chat.Line(2, 0), "");
}

}  // namespace
}  // namespace zq
