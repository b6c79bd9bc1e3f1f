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
namespace ZqUiKit {
struct MessageBox;
}

/// The personal miners of one login (`ZqMiners`): installing one from its item, collecting it, its objects in the
/// world, the control state near the own miner and the ore storage at its NPC. A feature of the login.
class FieldMiner {
public:
    static constexpr ZqOp Install{14, 45}, Fix{14, 59}, Uninstall{14, 47}, UninstallCircle{14, 65}, AlterDur{14, 60};
    static constexpr float ControlRange = 30, KeepRange = 1500;
    static constexpr int SweepFrames = 60;
    static constexpr int TextAskCollect = 2626, TextAskStorage = 2624, TextGold = 9, StoragePrice = 250;
    static constexpr int NpcStorageCode = 36;

    FieldMiner(LoginContext& login, ItemUseFeature& use, FieldStructures& structures, NpcFeature& npc);
    ~FieldMiner();

    /// A miner item was used; true when this feature took the use.
    bool UseItem(const ItemRef& item);
    /// NPC code 36: the ore storage, or the offer to make one.
    void OpenStorage();
    /// The storage's close button.
    void CloseStorage();
    bool OnFieldPacket(ZqOp op, ByteView body);
    void Tick();

    ZqMiners Miners;
    bool StorageShown = false;
    int Frames = 0;

private:
    void Ask(int text, std::function<void()> ok, std::string filled = {});
    void Reset();

    LoginContext& _login;
    FieldStructures& _structures;
    FieldShared::CharacterWatch _character;
    std::vector<std::shared_ptr<ZqUiKit::MessageBox>> _boxes;
    Subscription _menu;
};

}  // namespace zq
