/*
 * Redresses the avatar from the combat model's equipment whenever that equipment changes or the
 * inventory reports an item taken off.
 */
#include "App/Play/AvatarDress.h"

#include "App/Core/LoginContext.h"
#include "App/Play/EffectHooks.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "View/World/ZqWorldView.h"

namespace zq {

AvatarDress::AvatarDress(LoginContext& context, EffectHooks& effects) : _context(context), _effects(effects) {
    CombatModel& combat = context.Combat;
    context.Wiring += combat.SelfEquipChanged.Connect([this] { RedressAvatarOnFoot(); });
    context.Wiring += context.Step3.Inventory.Unequipped.Connect([this, &combat](const HeldItem& item) {
        const int table = int(item->Table);
        // The slot is emptied before the redress, which reads the combat model and would otherwise
        // still show the item. A table number outside SelfEquip clears nothing.
        if (table >= 0 && table < int(combat.SelfEquip.size())) combat.SelfEquip[size_t(table)] = CombatModel::NoItem;
        RedressAvatarOnFoot();
    });
}

void AvatarDress::RedressAvatarOnFoot() {
    ZqWorldView* world = _context.World();
    if (!world || _effects.Riding()) return;
    world->RedressAvatar(_context.Combat);
    ++Redresses;
}

}  // namespace zq
