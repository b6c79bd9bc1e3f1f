#include "server/People/KillExperience.h"

#include <algorithm>
#include <cmath>

#include "server/World/CombatFeature.h"

namespace zq {
namespace {

// Far enough above that a single kill reaches any cap; a larger shift would only overflow.
constexpr int MostAbove = 64;

}  // namespace

double KillExperience::Levels(int monsterLevel, int killerLevel) {
    const int above = std::max(monsterLevel, 1) - std::max(killerLevel, 1);
    if (above < -TaughtBelow) return 0;
    return std::ldexp(1.0, std::min(above, MostAbove));
}

double KillExperience::Gain(int level, double exp, int monsterLevel, double times) {
    double left = Levels(monsterLevel, level) * std::max(times, 0.0);
    double gain = 0;
    for (; left > 0 && level < GreyFrom(monsterLevel); ++level) {
        const double need = CombatFeature::ExpToNext(level);
        const double toNext = std::max(need - exp, 0.0);
        if (left * need < toNext) return gain + left * need;
        gain += toNext;
        left -= toNext / need;
        exp = 0;
    }
    return gain;
}

}  // namespace zq
