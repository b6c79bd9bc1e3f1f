/*
 * Writes the avatar's last place to the saved settings as one short text per host and character
 * serial, and reads it back under the same key, which PosKey builds for both ways.
 */
#include "App/Play/RememberedPositions.h"

#include <cmath>

#include "App/Core/SessionScope.h"
#include "Platform/Settings.h"

namespace zq {

std::string RememberedPositions::PosKey(uint32_t serial) const {
    return Format("zq.lastpos.{0}.{1}", _app.Config.Host, serial);
}

void RememberedPositions::Remember() {
    const SessionScope* login = _scopes.Login();
    const MapScope* map = _scopes.Map();
    const ZqSession* session = login ? &login->Session : nullptr;
    const LocalPlayer* local = map ? &map->Local : nullptr;
    if (!session || !session->Selected || !local || session->State != SessionState::InWorld) return;
    try {
        Settings& store = Settings::Current();
        // Coordinates are rounded to whole numbers, halves away from zero: map 3 at (1203.6, 18.2,
        // -77.5) is stored as "3 1204 18 -78".
        store.SetString(PosKey(session->Selected->Serial),
                        Format("{0} {1} {2} {3}", session->Base.MapIndex, std::lround(local->Pos.x),
                               std::lround(local->Pos.y), std::lround(local->Pos.z)));
        store.FlushNow();
    } catch (const std::exception&) {
        // a position that is not remembered only costs a slower first entry
    }
}

std::string RememberedPositions::Recall(uint32_t serial) const {
    return Settings::Current().GetString(PosKey(serial));
}

}  // namespace zq
