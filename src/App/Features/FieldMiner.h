#pragma once

#include <memory>
#include <vector>

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Items/UseDecision.h"
#include "Protocol/ZqOp.h"

namespace zq {

class FieldStructures;
class ItemUseFeature;
class LoginContext;
class NpcFeature;
class PlayWindows;
class ZqHud;
class ZqMinerControlWindow;
class ZqMinerStorageWindow;
namespace ZqUiKit {
struct MessageBox;
}

/// The personal miners of one login (`ZqMiners`): installing one from its item, collecting it, its objects in the
/// world, the control state near the own miner and the ore storage at its NPC. A feature of the login.
class FieldMiner {
public:
    static constexpr float ControlRange = 30, KeepRange = 1500;
    static constexpr int SweepFrames = 60;
    static constexpr int TextAskCollect = 2626, TextAskStorage = 2624, TextGold = 9, StoragePrice = 250;
    static constexpr int NpcStorageCode = 36;

    FieldMiner(LoginContext& login, ItemUseFeature& use, FieldStructures& structures, NpcFeature& npc,
               PlayWindows& windows);
    ~FieldMiner();
    FieldMiner(const FieldMiner&) = delete;
    FieldMiner& operator=(const FieldMiner&) = delete;

    /// A miner item was used; true when this feature took the use.
    bool UseItem(const ItemRef& item);
    /// NPC code 36: the ore storage, or the offer to make one.
    void OpenStorage();
    /// The storage's close button.
    void CloseStorage();
    /// A battery slot of the control window: the battery held on the cursor goes in, else the slot's comes out.
    void SlotClick(int slot);
    bool OnFieldPacket(ZqOp op, ByteView body);
    void Tick();

    /// Null until first shown.
    ZqMinerControlWindow* Control() const { return _control.get(); }
    ZqMinerStorageWindow* StorageWindow() const { return _storage.get(); }

    ZqMiners Miners;
    bool StorageShown = false;
    int Frames = 0;

private:
    void Ask(int text, std::function<void()> ok, std::string filled = {});
    void Reset();
    void TickWindows();

    LoginContext& _login;
    FieldStructures& _structures;
    PlayWindows& _windows;
    std::unique_ptr<ZqMinerControlWindow> _control;
    std::unique_ptr<ZqMinerStorageWindow> _storage;
    const ZqHud* _hud = nullptr;
    FieldShared::CharacterWatch _character;
    std::vector<std::shared_ptr<ZqUiKit::MessageBox>> _boxes;
};

}  // namespace zq
