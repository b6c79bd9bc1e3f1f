/*
 * Builds tooltip texts as lines of a coloured label and its value, with labels looked up by text
 * number and values read from the item tables and unit records. A part or bullet is found by its
 * index, a stored unit by its slot in the unit state. Whatever cannot be found gives none before
 * any text is put together, so a caller gets a whole tip or nothing. Nothing is kept between
 * calls.
 */
#include "UI/Windows/Units/ZqUnitTips.h"

#include "Base/Format.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitState.h"

namespace zq::ZqUnitTips {
namespace {

constexpr int LevelText = 881, RaceText = 883, GaugeText = 884, TradeText = 1157, TradableText = 886;
constexpr int AttackText = 889, ElementText = 891, NoneText = 103, DescText = 893, DefenceText = 895;
constexpr int AmountText = 899, MobilityText = 904, AnyRaceText = 0;

// The name line ends with its own break, while Field leaves its line open; callers therefore add a
// break between fields and none after the last.
std::string NameLine(std::string_view name) {
    return "<color=#C8D9FF>[" + std::string(name) + "]</color>\n";
}

std::string Field(int text) {
    return "<color=#8DACDA>" + ZqStep3Data::Text(text) + "</color> : ";
}

}  // namespace

// A key item whose name is empty counts as missing, so the records' name stands in for it too.
std::string FrameName(int frame) {
    const ItemDef* key = ZqUnitRecords::KeyItem(frame);
    std::string name = key ? key->Name() : std::string();
    return name.empty() ? std::string(ZqUnitRecords::FrameName(frame)) : name;
}

std::optional<std::string> PartTip(int category, int index) {
    const ItemDef* item = ZqUnitRecords::PartItem(category, index);
    if (!item) return std::nullopt;
    std::string tip = NameLine(item->Name()) + Field(LevelText) + ToText(ZqUnitRecords::Level(category, index)) + "\n";
    // Arms and shoulder parts get an attack range; for other categories the tip goes from level
    // straight to defence.
    if (category == UnitPart::Arms || category == UnitPart::Shoulder) {
        tip +=
            Field(AttackText) +
            Format("{0} - {1}", ZqUnitRecords::AttackMin(category, index), ZqUnitRecords::AttackMax(category, index)) +
            "\n";
    }
    return tip + Field(DefenceText) + ToText(ZqUnitRecords::Defense(category, index));
}

std::optional<std::string> BulletTip(int index, int rounds) {
    const ItemDef* item = ZqUnitRecords::BulletItem(index);
    if (!item) return std::nullopt;
    return NameLine(item->Name()) + Field(LevelText) + ToText(ZqUnitRecords::BulletLevel(index)) + "\n" +
           Field(ElementText) + ZqStep3Data::Text(NoneText) + "\n" + Field(AmountText) + ToText(rounds);
}

std::optional<std::string> KeyTip(const ZqUnitState& units, int slot) {
    // Tested before the array is indexed, so a slot of -1 simply has no tip.
    if (slot < 0 || slot >= ZqUnitState::SlotCount) return std::nullopt;
    const ZqUnitSlot& unit = units.Slots[size_t(slot)];
    if (!unit.Exists()) return std::nullopt;
    const ItemDef* key = ZqUnitRecords::KeyItem(unit.Frame);
    const uint8_t arms = unit.Parts[UnitPart::Arms];
    std::string tip = NameLine(FrameName(unit.Frame));
    tip += Field(RaceText) + ZqStep3Data::Text(AnyRaceText) + "\n";
    tip += Field(MobilityText) + ZqStep3Data::Text(ZqUnitRecords::MobilityText(ZqUnitRecords::Seed(unit.Frame))) + "\n";
    tip += Field(AttackText) +
           Format("{0} - {1}", ZqUnitRecords::AttackMin(UnitPart::Arms, arms),
                  ZqUnitRecords::AttackMax(UnitPart::Arms, arms)) +
           "\n";
    tip += Field(DefenceText) + ToText(ZqUnitRecords::UnitDefense(unit.Parts)) + "\n";
    tip += Field(GaugeText) + Format("{0} / {1}", unit.Gauge, ZqUnitData::FrameHp(unit.Frame)) + "\n";
    tip += Field(TradeText) + ZqStep3Data::Text(TradableText);
    // Without a key item the tip still stands, under the records' name and with no description.
    if (key) {
        if (const std::string desc = key->Desc(); !desc.empty())
            tip += "\n" + ZqStep3Data::Text(DescText) + "\n" + desc;
    }
    return tip;
}

}  // namespace zq::ZqUnitTips
