#pragma once

#include <cstdint>
#include <memory>

#include "Base/Bytes.h"
#include "Game/Character/ZqCharInfoState.h"
#include "Protocol/ZqOp.h"
#include "UI/Windows/CharInfo/ZqCharInfoWindow.h"

namespace zq {

class GestureFeature;
class LoginContext;
class RaceManagerFeature;
class UnitFeature;

/// The character information window of the login: opened by its key, fed from the character, combat and race
/// models, with the resistances that the server sent since the last world entry; its action tab's gestures go to the
/// gesture feature. A feature of the login.
class CharInfoFeature {
public:
    static constexpr int32_t CloseId = 1040;

    CharInfoFeature(LoginContext& context, RaceManagerFeature& race, GestureFeature& gestures, UnitFeature& units);
    ~CharInfoFeature();
    CharInfoFeature(const CharInfoFeature&) = delete;
    CharInfoFeature& operator=(const CharInfoFeature&) = delete;

    void ShowInfo(bool on);
    bool InfoVisible() const { return _window && _window->InfoVisible(); }
    ZqCharInfoWindow* Window() const { return _window.get(); }
    /// Each frame: redraws the shown window when anything it is made of changed.
    void TickInfo();
    void RefreshInfo();
    /// The numbers the window shows now; none without a chosen character.
    std::optional<ZqCharInfoWindow::InfoData> FromApp() const;
    ZqCharInfoInputs Inputs() const;
    void OnTol(ByteView body) { _resist.Read(body); }
    const ZqServerResist& ServerResist() const { return _resist; }

private:
    bool OnZone(ZqOp op, ByteView body);

    LoginContext& _context;
    RaceManagerFeature& _race;
    GestureFeature& _gestures;
    UnitFeature& _units;
    ZqServerResist _resist;
    ZqCharInfoInputs _seen;
    std::unique_ptr<ZqCharInfoWindow> _window;
};

}  // namespace zq
