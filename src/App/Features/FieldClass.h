#pragma once

#include <memory>
#include <vector>

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Field/ZqClassChange.h"
#include "Game/Items/UseDecision.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CharacterView;
class ItemUseFeature;
class ZqClassWindows;
class ZqHud;
class LoginContext;
class NpcFeature;
class Step3Feature;
namespace ZqUiKit {
struct MessageBox;
}

/// Class change of one login (`ZqClassChange`): the promotion from the class NPC's menu with its confirmation and
/// reward choice, the class reset from the NPC or a capsule, and the class changes of others. The class index and
/// history stay the character model's. A feature of the login; it works with the other field works switched off.
class FieldClass {
public:
    static constexpr int NpcPromote = 12, NpcRefine = 21, TextCommand = 414;

    FieldClass(LoginContext& login, Step3Feature& step3, ItemUseFeature& use, NpcFeature& npc);
    ~FieldClass();

    /// The class window's OK with a class chosen.
    void Confirm(const ClassDef& chosen);
    /// The reward window's OK with a reward chosen.
    void ConfirmReward(const ClassDef& chosen, int reward);
    bool OnFieldPacket(ZqOp op, ByteView body);
    /// Null until the class window first opens.
    ZqClassWindows* Windows() const { return _windows.get(); }

    ZqClassChange Change;
    /// The candidates of the open class window, and the rewards of the open reward window; empty while closed.
    std::vector<const ClassDef*> Offered;
    std::vector<ZqClassChange::Reward> RewardsShown;
    int Effects = 0;

private:
    void PlayClassEffect(const CharacterView* view);
    void Ask(int text, std::function<void()> ok);
    void Sync();
    ZqClassWindows* EnsureWindows();
    void CloseWindows();

    LoginContext& _login;
    Step3Feature& _step3;
    FieldShared::CharacterWatch _character;
    std::vector<std::shared_ptr<ZqUiKit::MessageBox>> _boxes;
    std::unique_ptr<ZqClassWindows> _windows;
    const ZqHud* _hud = nullptr;
};

}  // namespace zq
