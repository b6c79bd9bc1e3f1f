#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Base/Bytes.h"
#include "Game/Animus/ZqAnimusFlow.h"
#include "Game/Animus/ZqAnimusWire.h"
#include "Game/Keys/ZqAction.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class ZqHud;
class ZqWindows6;
struct WorldEntity;

/// The animus companion of one login: its state and flow, fed the zone's animus messages, the animus objects of the
/// world (the own and other players'), their models rebuilt when their grade changes, the recall and control
/// windows, and the animus keys. Inert while the animus feature is off. A feature of the login, so each login
/// starts it afresh; a change of character within the login starts it afresh too.
class AnimusFeature {
public:
    static constexpr int32_t CloseId = 32;

    explicit AnimusFeature(LoginContext& context);
    ~AnimusFeature();
    AnimusFeature(const AnimusFeature&) = delete;
    AnimusFeature& operator=(const AnimusFeature&) = delete;

    bool OnAnimusPacket(ZqOp op, ByteView body);
    void TickAnimus();
    void ResetAnimus();
    /// The animus key actions; false while the feature is off.
    bool AnimusKey(ZqAction action);
    void ToggleAnimusWindow() { AnimusKey(ZqAction::AnimusWindow); }
    void AnimusEntryUse(int32_t itemSerial);
    void AnimusCommand(int i);
    void AnimusAppear(const ZqAnimusWire::Create& c, float speed);
    static float AnimusSpeed(float f) { return f > 0 && f < 40 ? f * 15 : f; }
    void RegradeAnimus(const std::shared_ptr<WorldEntity>& e);
    /// Makes the windows once the HUD has its UI; null until then and while the feature is off.
    ZqWindows6* EnsureWindows6();
    ZqWindows6* Windows6() const { return _windows.get(); }

    int AnimusPackets() const { return Flow.Packets; }
    int AnimusRecalls() const { return Flow.Recalls; }
    int AnimusReturns() const { return Flow.Returns; }
    int AnimusCommands() const { return Flow.Commands; }
    /// The grade last built for an animus object, -1 for none.
    int GradeOf(uint32_t serial) const;

    std::shared_ptr<ZqAnimusState> State = std::make_shared<ZqAnimusState>();
    ZqAnimusFlow Flow{State};

private:
    bool OnWorldPacket(ZqOp op, ByteView body);

    LoginContext& _context;
    std::unique_ptr<ZqWindows6> _windows;
    const ZqHud* _hud = nullptr;
    std::map<uint32_t, int> _animusGrade;
    uint32_t _animusOwner = 0;
};

/// The animus key router: the window key toggles the recall window of a summoner, the three command keys command
/// the animus; every other action is not the animus's.
namespace ZqAnimusKeys {
bool Handle(ZqAction a, ZqAnimusFlow* flow, const std::function<ZqWindows6*()>& windows);
}

}  // namespace zq
