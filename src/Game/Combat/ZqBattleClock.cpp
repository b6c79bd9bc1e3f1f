/*
 * Works out the clock's seconds and the banner's end from stored start times, so times passed in
 * must come from one source.
 */
#include <algorithm>

#include "Game/Combat/ZqBattleMode.h"

namespace zq {

void ZqBattleClock::Show(int seconds, bool down, float now) {
    CountsDown = down;
    Open = true;
    BaseSeconds = seconds;
    Started = now;
}

void ZqBattleClock::Hide() {
    if (Open) ++Closes;
    Open = false;
}

int ZqBattleClock::Seconds(float now) const {
    const int elapsed = static_cast<int>(now - Started);
    // A countdown of 90 started at 10 gives 70 at 30.5, as 20.5 is cut to 20; it stops at 0.
    return CountsDown ? std::max(0, BaseSeconds - elapsed) : BaseSeconds + elapsed;
}

void ZqBattleClock::ShowBanner(int banner, float now) {
    Banner = banner;
    BannerAt = now;
    // Banner 0 ends without closing the clock; higher numbers close it.
    _closeAfterBanner = banner > 0;
}

bool ZqBattleClock::Tick(float now) {
    if (Banner < 0 || now - BannerAt <= BannerLife) return false;
    Banner = -1;
    if (_closeAfterBanner) Hide();
    _closeAfterBanner = false;
    return true;
}

}  // namespace zq
