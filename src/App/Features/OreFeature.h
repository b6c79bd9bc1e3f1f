#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcStubsFeature;
class PlayWindows;
class ZqOreProcWindow;

/// Ore processing at an NPC for one login: the window over the session's ore model, which the NPC services' routing
/// opens, closes away from the NPC and hands the answers; the cut, into-bag and dispose requests with their checks,
/// and the answers that change the bag and the purse. A feature of the login.
class OreFeature {
public:
    static constexpr int TextListed = 1885, TextBagFull = 364, TextCutFailed = 761, TextOreGone = 753,
                         TextResultsFull = 754, TextCut = 755, TextIntoBagFailed = 770, TextStacked = 393,
                         TextNewSlot = 394, TextDisposeRefused = 3253, TextDisposed = 771;
    static constexpr int SoundIntoBag = 273008;

    OreFeature(LoginContext& login, NpcStubsFeature& stubs, PlayWindows& windows);
    ~OreFeature();
    OreFeature(const OreFeature&) = delete;
    OreFeature& operator=(const OreFeature&) = delete;

    bool OpenOreProc(const EntityRef& npc);
    void CloseOreProc();
    void OreDrop(const HeldItem& item);
    void OreProcess();
    void OreTake(int index);
    void OreDispose();
    void OnOreCut(ByteView body);
    void OnOreIntoBag(ByteView body);
    void OnOreDispose(ByteView body);
    ZqOreProcWindow* Window() const { return _window.get(); }

    int Requests = 0;

private:
    void Say(int text);
    bool Send(const Bytes& frame, const std::string& what, int waiting);

    LoginContext& _login;
    NpcStubsFeature& _stubs;
    PlayWindows& _windows;
    std::unique_ptr<ZqOreProcWindow> _window;
    EntityRef _npc;
    /// The ore that each cut still unanswered named, oldest first: the slot may be emptied or refilled before the
    /// answer comes, and a cut sent after the pending mark timed out is answered after the one before it.
    std::deque<uint16_t> _cutSerials;
};

}  // namespace zq
