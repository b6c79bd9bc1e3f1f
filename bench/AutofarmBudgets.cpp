/*
 * Times one whole autofarm decision over 1,000 entities: picking a target, checking for a stop,
 * choosing a potion and testing for the way back. The field builder also feeds the farm a list of
 * engaged monsters, so that the target filter has entries to look up. Clock, field and bag stay
 * fixed while the decision repeats, so each repetition works on the same input.
 */
#include <vector>

#include "Base/Random.h"
#include "Budget.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"

namespace zq {
namespace {

/// A crowded farm zone: monsters, players and stones strewn around the player, some fought by others.
std::vector<ZqFarmEntity> Field(int count, ZqAutofarm& farm) {
    // The fixed seed strews the same field in every run, which keeps the figures comparable.
    Random random(7);
    std::vector<ZqFarmEntity> field;
    ByteWriter engaged;
    // The 40 must match the number of records that the loop below appends after this header.
    engaged.U8(1).U8(40);
    for (int at = 0; at < count; ++at) {
        const auto serial = static_cast<uint32_t>(1000 + at);
        field.push_back({.Kind = at % 10 == 0 ? 0 : 1,
                         .Serial = serial,
                         .Index = static_cast<uint16_t>(at),
                         .Pos = {random.Range(-900.0f, 900.0f), 0, random.Range(-900.0f, 900.0f)},
                         .Dead = at % 17 == 0,
                         .HpRate = static_cast<uint16_t>(at % 13 == 0 ? 0 : 100),
                         .Holy = at == 5});
        if (at < 40) engaged.U16(static_cast<uint16_t>(at)).U32(serial).U8(30);
    }
    farm.OnEngaged(engaged.View());
    return field;
}

ZQ_BUDGET("autofarm") {
    double now = 10;
    // The farm's clock reads this local by reference, so `now` has to be declared before the farm
    // and outlive it.
    ZqAutofarm farm([&] { return now; });
    const std::vector<ZqFarmEntity> field = Field(1000, farm);
    // Entities lie up to 900 from the centre on either axis, so a radius of 700 leaves some of
    // them outside the zone.
    const ZqAutofarm::Zone zone{.Id = 1, .Cx = 0, .Cz = 0, .Radius = 700};
    ZqAutofarmSettings settings;
    settings.FpPct = 30;
    std::vector<ZqFarmItem> bag;
    for (int slot = 0; slot < 100; ++slot)
        bag.push_back({static_cast<uint16_t>(slot), slot, slot % 7 + 1});
    const auto untouchable = [&](const ZqFarmEntity& e) { return farm.Untouchable(e.Index, e.Serial); };
    // Serials run from 1000 to 1999, so ten entities pass, from 1067 (11 x 97) to 1940 (20 x 97).
    const auto attackedMe = [](const ZqFarmEntity& e) { return e.Serial % 97 == 0; };
    const auto usable = [](const ZqFarmItem& item) { return item.Serial % 3 != 0; };
    const auto kindOf = [](const ZqFarmItem& item) { return item.Serial % 2; };

    const auto decide = [&] {
        const glm::vec3 self(12, 0, -30);
        const ZqFarmEntity* target =
            ZqAutofarmBrain::PickTarget(field, self, &zone, untouchable, attackedMe, settings.OnlyAttackers, {});
        const auto count = [&](int kind) { return ZqAutofarmBrain::PotionCount(kind, bag, usable, kindOf); };
        const ZqAutofarm::LocalStop stop = ZqAutofarmBrain::CheckStop(settings, count, false, true, false, false);
        // HpPct keeps its default here and decides whether 400 of 1,000 is low enough for the
        // potion search to be part of the timing.
        const ZqFarmItem* potion = ZqAutofarmBrain::NeedsPotion(400, 1000, settings.HpPct)
                                       ? ZqAutofarmBrain::ChoosePotion(0, bag, usable, kindOf, {}, {})
                                       : nullptr;
        KeepAlive(target);
        KeepAlive(stop);
        KeepAlive(potion);
        KeepAlive(ZqAutofarmBrain::MustReturn(&zone, self));
    };
    constexpr int Decisions = 200;
    // Two hundred decisions a run lift the time well above the clock's resolution; the limit of
    // 0.1 ms each allows 20 ms a run.
    const double ms = BestCpuMs([&] {
        for (int decision = 0; decision < Decisions; ++decision)
            decide();
    });
    report.AtMost("autofarm: one decision among 1,000 entities", ms / Decisions, 0.1, "ms");
}

}  // namespace
}  // namespace zq
