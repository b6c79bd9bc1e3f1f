#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Items/UseDecision.h"
#include "Protocol/ZqOp.h"

namespace zq {

class ItemUseFeature;
class LoginContext;
class MakeModel;
class PlayWindows;
class ZqMakeWindow;

/// Crafting with a making tool, for one login: the crafting model of the login's character, the crafting and Leon
/// windows over it, the tool's use that opens them, the produce button's request (7,15) and its answer (7,16), and
/// the two windows' entries in the close registry. Its tick runs every frame under its own guard, also while the
/// in-world loop does not. A feature of the login.
class MakeFeature {
public:
    static constexpr int ItemMakeCloseId = 15, LeonCloseId = 150;

    MakeFeature(LoginContext& login, PlayWindows& windows, ItemUseFeature& itemUse);
    ~MakeFeature();
    MakeFeature(const MakeFeature&) = delete;
    MakeFeature& operator=(const MakeFeature&) = delete;

    /// The model, made on first use, and the windows once there is a HUD.
    MakeModel* EnsureMake();
    void TickMake();
    /// The class and the earlier classes, 0xFFFF turned into -1.
    std::vector<int32_t> MakeClasses() const;
    int CountRecipes() const;
    void MakePress();
    bool OnMakePacket(ZqOp op, ByteView body);
    /// The use of a tool whose rule opens "make" or "make4"; false for other windows.
    bool OpenMakeForUse(const ItemRef& tool, const std::string& window);

    MakeModel* Make() const { return _make.get(); }
    ZqMakeWindow* Window() const { return _window.get(); }

    int MakeOpens = 0, LeonOpens = 0;

private:
    LoginContext& _login;
    PlayWindows& _windows;
    std::unique_ptr<MakeModel> _make;
    std::unique_ptr<ZqMakeWindow> _window;
};

}  // namespace zq
