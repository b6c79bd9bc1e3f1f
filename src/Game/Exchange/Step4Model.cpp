/*
 * Connects the trunk to amount changes reported by the inventory and gives the topic classes
 * shared ways to print texts and announce changes.
 */
#include "Game/Exchange/Step4Model.h"

#include "Base/Text.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {
Step4Model::Step4Model(Step3Model& step3, MsClock now) : _s(step3), _now(std::move(now)) {
    _otherAmount = _s.Inventory.OtherAmount.Connect(
        [this](uint8_t storage, uint16_t serial, uint32_t amount) { Trunk.OnOtherAmount(storage, serial, amount); });
}

void Step4Model::Say(int text) const {
    _s.Say(ZqStep3Data::Text(text));
}

// Whichever placeholder the text uses, %s or %d, takes the argument.
void Step4Model::SayF(int text, const std::string& arg) const {
    _s.Say(ReplaceAll(ReplaceAll(ZqStep3Data::Text(text), "%s", arg), "%d", arg));
}

void Step4Model::Fire() {
    Changed.Emit();
    _s.Touch();
}

}  // namespace zq
