#include "App/Play/AvatarDress.h"

#include "App/Core/ZqGameApp.h"
#include "View/World/ZqWorldView.h"

namespace zq {

AvatarDress::AvatarDress(ZqGameApp& app) : _app(app) {
    _subscriptions += app.App.Life.NewLogin.Connect([this] { Wire(); });
}

void AvatarDress::Wire() {
    _login = {};
    SessionScope* login = _app.Login();
    if (!login) return;
    CombatModel& combat = login->Combat;
    _login += combat.SelfEquipChanged.Connect([this] { RedressAvatarOnFoot(); });
    if (!login->Step3) return;
    _login += login->Step3->Inventory.Unequipped.Connect([this, &combat](const HeldItem& item) {
        const int table = int(item->Table);
        if (table >= 0 && table < int(combat.SelfEquip.size())) combat.SelfEquip[size_t(table)] = CombatModel::NoItem;
        RedressAvatarOnFoot();
    });
}

void AvatarDress::RedressAvatarOnFoot() {
    ZqWorldView* world = _app.Entry.World();
    SessionScope* login = _app.Login();
    if (!world || !login || (_app.Effects.Riding && _app.Effects.Riding())) return;
    world->RedressAvatar(login->Combat);
    ++Redresses;
}

}  // namespace zq
