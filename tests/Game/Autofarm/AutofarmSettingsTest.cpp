/*
 * Settings objects are pushed through their text form and back, and the values that survive are
 * compared. A text goes in through Parse or Load, may be reordered or changed, and comes out
 * through Serialize or Save, so two objects can be compared by their texts. Autofarm and training
 * settings share the text layout but not their defaults or their handling of bad numbers, which is
 * why both appear here. Where old codes must be sorted onto bars, the skill table has to be
 * written before the text is parsed.
 */
#include <map>

#include <gtest/gtest.h>

#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Training/ZqTrainingSettings.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

TEST(AutofarmSettings, RoundTripTheirText) {
    const ZqAutofarmSettings fresh;
    EXPECT_EQ(fresh.Serialize(), "v=3;n=1;a=;b=;d=;hp=50;fp=0;sp=0;pick=1;only=0;siege=0");
    ZqAutofarmSettings edited;
    edited.Bars.Set(0, 0, 4097);
    edited.Bars.Set(0, 1, 4101);
    edited.Bars.Set(2, 3, 12);
    edited.Siege = true;
    edited.FpPct = 20;
    const ZqAutofarmSettings back = ZqAutofarmSettings::Parse(edited.Serialize());
    EXPECT_EQ(back.Serialize(), edited.Serialize());
    EXPECT_EQ(back.Bars.Get(2, 3), 12);
    // The empty entry before the comma holds slot 0 open, so 12 lands in slot 1 and does not move
    // up.
    EXPECT_EQ(ZqAutofarmSettings::Parse("v=3;a=,12").Bars.Get(0, 1), 12);
}

TEST(AutofarmSettings, ReadValuesAsTheOldClientDid) {
    // A threshold that is no number becomes 0 here and does not fall back to the default of 50.
    EXPECT_EQ(ZqAutofarmSettings::Parse("hp=abc").HpPct, 0);
    EXPECT_FALSE(ZqAutofarmSettings::Parse("n=yes").NormalAttack);
    EXPECT_EQ(ZqAutofarmSettings::Parse("hp=95;sp=-5").HpPct, 90);

    // A repeated code counts once, so 5,7,5 gives 5 and 7. Two attack codes without an order flag
    // leave the list unordered, while a single code counts as ordered.
    const ZqAutofarmSettings old = ZqAutofarmSettings::Parse("v=2;sf=5,7,5;buf=9");
    EXPECT_EQ(old.Sfs(), (std::vector<uint16_t>{5, 7}));
    EXPECT_EQ(old.Buffs(), std::vector<uint16_t>{9});
    EXPECT_FALSE(old.Ordered);
    EXPECT_TRUE(ZqAutofarmSettings::Parse("v=2;sf=5").Ordered);
    EXPECT_FALSE(ZqAutofarmSettings::Parse("v=3;a=1,2;ord=0").Ordered);

    ZqAutofarmSettings series = ZqAutofarmSettings::Parse("sf=3,5,7");
    const std::vector<uint16_t> hotBar = {7, 3};
    series.NormalizeOrder(&hotBar);
    EXPECT_EQ(series.Sfs(), (std::vector<uint16_t>{7, 3, 5}));
    const std::vector<uint16_t> other = {5};
    // The first call put the hot bar's 7 and 3 in front and left 5 behind them. Sorting again by
    // {5} would move 5 to the front, so the unchanged result shows that an order is settled once.
    series.NormalizeOrder(&other);
    EXPECT_EQ(series.Sfs(), (std::vector<uint16_t>{7, 3, 5}));
}

TEST(AutofarmSettings, StepThresholds) {
    struct Case {
        int From, Dir, To;
    };
    // The expected values fit a start that is clamped to 0..90 and cut down to a full ten before
    // the step: 45 counts as 40 and gives 50 or 30, and 200 counts as 90 and gives 80.
    for (const Case c : {Case{0, -1, 0}, {5, 1, 10}, {90, 1, 90}, {200, -1, 80}, {45, 1, 50}, {45, -1, 30}}) {
        EXPECT_EQ(ZqAutofarmSettings::Step(c.From, c.Dir), c.To) << c.From << " " << c.Dir;
    }
    ZqAutofarmSettings settings;
    // Index 7 is accepted and lands on the SP threshold.
    settings.SetPct(7, 20);
    EXPECT_EQ(settings.SpPct, 20);
}

TEST(AutofarmSettings, LoadAndSaveThroughTheStorePerCharacter) {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // string first.
    std::map<std::string, std::string, std::less<>> store;
    const SettingsText::Setter set = [&](std::string_view key, std::string_view value) {
        store[std::string(key)] = value;
    };
    const SettingsText::Getter get = [&](std::string_view key) -> std::optional<std::string> {
        const auto found = store.find(key);
        return found == store.end() ? std::nullopt : std::optional(found->second);
    };
    ZqAutofarmSettings mine;
    mine.HpPct = 70;
    const std::string key = ZqAutofarmSettings::PrefKey("play.example", 42);
    EXPECT_EQ(key, "zq.autofarm.play.example.42");
    mine.Save(set, key);
    ZqTrainingSettings training;
    training.FpPct = 60;
    training.Save(set, ZqTrainingSettings::PrefKey("play.example", 42));

    // A restart: nothing but the store is left.
    EXPECT_EQ(ZqAutofarmSettings::Load(get, key).HpPct, 70);
    EXPECT_EQ(ZqAutofarmSettings::Load(get, ZqAutofarmSettings::PrefKey("play.example", 43)).HpPct, 50);
    EXPECT_EQ(ZqTrainingSettings::Load(get, "zq.training.play.example.42").FpPct, 60);
    // With an empty getter Load gives the defaults, and Save must return normally with an empty
    // setter.
    EXPECT_EQ(ZqAutofarmSettings::Load({}, key).HpPct, 50);
    mine.Save({}, key);
}

TEST(TrainingSettings, KeepFieldsThatAreNoNumberAndPlaceOldCodesByKind) {
    const std::string text = "v=3;n=1;a=4097;b=;d=;hp=20;fp=30;sp=0";
    EXPECT_EQ(ZqTrainingSettings::Parse(text).Serialize(), text);
    EXPECT_EQ(ZqTrainingSettings().Serialize(), "v=3;n=0;a=;b=;d=;hp=0;fp=30;sp=0");
    // The default for hp is 0 anyway, so it is fp staying at 30 that proves a bad number keeps the
    // field.
    const ZqTrainingSettings kept = ZqTrainingSettings::Parse("hp=abc;fp=abc");
    EXPECT_EQ(kept.HpPct, 0);
    EXPECT_EQ(kept.FpPct, 30);
    EXPECT_TRUE(ZqTrainingSettings::Parse("n=1").NormalAttack);

    const GameData data;
    data.Write("skills.json", R"({"skill": [{"i": 1, "active": 1, "attack": 1, "dst": [0, 0, 0, 1]},
                                            {"i": 2, "active": 1, "dst": [0, 0, 0, 0, 1]}],
                                  "force": [{"i": 3, "active": 1, "dst": [1], "blocks": [{"kind": 3}]}]})");
    // 4099 is 0x1003, the force with index 3, and goes to bar 1 as a buff. Skill 2 hits an area,
    // which training has no bar for, so it is dropped. Sfs then names the buff before the attack.
    const ZqTrainingSettings old = ZqTrainingSettings::Parse("sf=1,2,4099");
    EXPECT_EQ(old.Bars.Codes(0), std::vector<uint16_t>{1});
    EXPECT_EQ(old.Bars.Codes(1), std::vector<uint16_t>{4099});
    EXPECT_TRUE(old.Bars.Codes(2).empty());
    EXPECT_EQ(old.Sfs(), (std::vector<uint16_t>{4099, 1}));
}

}  // namespace
}  // namespace zq
