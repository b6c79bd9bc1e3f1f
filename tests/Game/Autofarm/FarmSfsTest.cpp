// The skills that the farm bars may hold: what the character has and may use, the forces of its force items once
// each and by index, the list kept for a second per character model, and the skills standing on the hot bar.
#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Autofarm/ZqFarmSfs.h"
#include "Game/Character/Step3Model.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

std::vector<int> Indexes(const std::vector<const SfDef*>& list, int type) {
    std::vector<int> out;
    for (const SfDef* sf : list) {
        if (sf->Type == type) out.push_back(sf->Index);
    }
    return out;
}

class FarmSfsTest : public testing::Test {
protected:
    FarmSfsTest() {
        // Force items 2 and 5 carry force 9, item 4 force 6; skill 4 is passive and skill 7 is for race-sex 0 only.
        _data.WriteItems({{ClientItemTable::Force, R"([{"i": 2, "fr": 77}, {"i": 4, "fr": 66}, {"i": 5, "fr": 77}])"}});
        _data.Write("skills.json", R"({
            "force": [{"i": 9, "key": 77, "active": 1, "race": [1, 1, 1, 1, 1]},
                      {"i": 6, "key": 66, "active": 1, "race": [1, 1, 1, 1, 1]}],
            "skill": [{"i": 3, "active": 1, "race": [1, 1, 1, 1, 1]},
                      {"i": 4, "active": 0, "race": [1, 1, 1, 1, 1]},
                      {"i": 7, "active": 1, "race": [1, 0, 0, 0, 0]}]})");
        _model.RaceSex = 2;
    }

    GameData _data;
    ManualClock _clock;
    Step3Model _model{_clock.AsClock()};
    double _now = 0;
    ZqFarmSfs _sfs{[this] { return _now; }};
};

TEST_F(FarmSfsTest, ForcesOfSeveralItemsAreListedOnceAndByIndexAfterTheSkills) {
    _model.OnForces({{.Index = 5}, {.Index = 4}, {.Index = 2}}, {0, 0, 0});
    const std::vector<const SfDef*>& usable = _sfs.UsableSfs(&_model);
    EXPECT_EQ(Indexes(usable, SfDef::SkillType), std::vector<int>{3});
    EXPECT_EQ(Indexes(usable, SfDef::ForceType), (std::vector<int>{6, 9}));
    ASSERT_FALSE(usable.empty());
    EXPECT_EQ(usable.front()->Type, SfDef::SkillType);
    EXPECT_EQ(_sfs.FarmSfRefusal(&_model, ZqStep3Data::Sf(SfDef::SkillType, 3)), 0);
    EXPECT_EQ(_sfs.FarmSfRefusal(&_model, ZqStep3Data::Sf(SfDef::SkillType, 7)), ZqFarmSfs::TextOtherClass)
        << "another race's skill";
    EXPECT_EQ(_sfs.FarmSfRefusal(&_model, ZqStep3Data::Sf(SfDef::SkillType, 4)), ZqFarmSfs::TextOtherClass)
        << "a passive skill that the character has";
    EXPECT_EQ(_sfs.FarmSfRefusal(&_model, nullptr), ZqFarmSfs::TextCannotUse);
}

TEST_F(FarmSfsTest, TheListIsKeptASecondForOneModelAndMadeAnewForAnother) {
    EXPECT_EQ(Indexes(_sfs.UsableSfs(&_model), SfDef::ForceType), std::vector<int>{});
    _model.OnForces({{.Index = 4}}, {0});
    _now = 0.9;
    EXPECT_EQ(Indexes(_sfs.UsableSfs(&_model), SfDef::ForceType), std::vector<int>{}) << "kept for a second";
    _now = 1.1;
    EXPECT_EQ(Indexes(_sfs.UsableSfs(&_model), SfDef::ForceType), std::vector<int>{6});
    Step3Model other{_clock.AsClock()};
    other.RaceSex = 2;
    other.OnForces({{.Index = 2}}, {0});
    EXPECT_EQ(Indexes(_sfs.UsableSfs(&other), SfDef::ForceType), std::vector<int>{9}) << "another model at once";
}

TEST_F(FarmSfsTest, TheHotBarGivesEachSkillOnceAtItsFirstSlot) {
    _model.OnForces({{.Index = 2}}, {0});
    auto& links = _model.HotBar.Links;
    links.fill(Step3HotBar::Empty);
    links[2] = Step3HotBar::LinkValue(SfDef::ForceType, 9);
    links[5] = Step3HotBar::LinkValue(SfDef::SkillType, 3);
    links[7] = Step3HotBar::LinkValue(SfDef::ForceType, 9);
    links[9] = Step3HotBar::LinkValue(4, 12);                   // an item
    links[11] = Step3HotBar::LinkValue(SfDef::SkillType, 999);  // no such skill
    EXPECT_EQ(ZqFarmSfs::BarCodes(_model), (std::vector<uint16_t>{0x1009, 0x0003}));
}

}  // namespace
}  // namespace zq
