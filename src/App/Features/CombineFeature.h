#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Combine/CombineModel.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcFeature;
class PlayWindows;
class ZqCombineWindows;

/// Combining items at an NPC, for one login: the combine model of the login's character, the combine and result
/// windows over it (made once there is a HUD), the NPC menu's combine action that opens them, the fee question before
/// the animation, the answers (7,33) and (7,36), the result that is accepted, the bag lock of the items in the slots,
/// and the combine window's entry in the close registry. A result that comes before the windows waits for them up to
/// `LaterSeconds`. Its tick runs every frame under its own guard, also while the in-world loop does not.
class CombineFeature {
public:
    static constexpr int CloseId = 57;
    static constexpr int TextNoRecipe = 2291, TextFee = 2632;
    static constexpr double LaterSeconds = 60;
    /// How near the NPC "continue" must be pressed to open an empty combine window again.
    static constexpr float AgainRange = 30;

    CombineFeature(LoginContext& login, PlayWindows& windows, NpcFeature& npc);
    ~CombineFeature();
    CombineFeature(const CombineFeature&) = delete;
    CombineFeature& operator=(const CombineFeature&) = delete;

    /// Makes the windows, and hooks the bag lock, once there is a HUD.
    void EnsureCombine();
    void TickCombine();
    void OpenCombine(const EntityRef& npc);
    void CloseCombine();
    void CombinePress();
    void CombineAccept(bool again);
    bool OnCombinePacket(ZqOp op, ByteView body);
    /// Keeps a result that came before the windows, to be offered every frame.
    void CombineLater(CombineResult result);

    CombineModel& Combine() { return _model; }
    ZqCombineWindows* Windows() const { return _windows.get(); }

    int CombineOpens = 0;
    /// Answers to an accept, and the first byte of the last one.
    int AcceptAnswers = 0;
    int LastAccept = -1;

private:
    double Now() const;
    void Say(int32_t text, bool box, int32_t code);

    LoginContext& _login;
    PlayWindows& _play;
    CombineModel _model;
    std::unique_ptr<ZqCombineWindows> _windows;
    EntityRef _npc;
    /// Results that came before the windows, each with the time it is taken without them.
    std::deque<std::pair<CombineResult, double>> _later;
};

}  // namespace zq
