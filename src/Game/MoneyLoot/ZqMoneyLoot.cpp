/*
 * Turns money pouch messages into state on ground boxes, log lines and a signal. ApplyBox hangs a
 * pouch on a box already in the model, where GroundName can word its label and NeedsBagRoom can
 * tell it from an item. OnTake gets its line from TakeText, notes it, and for a successful take
 * counts the pouch and emits Credited. The texts share PouchName and CurrencyName, so a pouch is
 * named alike on the ground and in the log.
 */
#include "Game/MoneyLoot/ZqMoneyLoot.h"

#include "Game/Character/Step3Model.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/RaceCode.h"

namespace zq::ZqMoneyLoot {

Signal<const MoneyTakeMsg&>& Credited() {
    static Signal<const MoneyTakeMsg&> credited;
    return credited;
}

std::string Roman(int32_t tier) {
    // Entry 0 of Romans is blank, so the range starts at 1: tier 4 gives "IV", while 0 or 7 is
    // written in plain digits.
    if (tier >= 1 && tier <= 6) return std::string(Romans[tier]);
    return std::to_string(tier);
}

std::string CurrencyName(uint8_t currency, int32_t race) {
    if (currency == ZqMoneyBox::Gold) return ZqLang::T(TxtGold, "Gold");
    if (race == 1) return ZqLang::T(TxtDisena, "Disena");
    if (race == 2) return ZqLang::T(TxtCp, "CP");
    return ZqLang::T(TxtRizazi, "Rizazi");
}

std::string PouchName(uint8_t tier) {
    return ZqLang::F(TxtPouch, "Coin pouch %s", Roman(tier));
}

std::optional<std::string> GroundName(const ZqMoneyBox* box, int32_t race) {
    if (box == nullptr) return std::nullopt;
    return ZqLang::F(TxtGround, "%s: %s %s", PouchName(box->Tier), Money(box->Amount),
                     CurrencyName(box->Currency, race));
}

bool NeedsBagRoom(const GroundItem* ground) {
    return ground == nullptr || ground->Money == nullptr;
}

bool ApplyBox(Step3Model* model, const MoneyBoxMsg& message) {
    if (model == nullptr) return false;
    const auto found = model->Loot.Ground.find(message.Box);
    // An entry whose pointer is null counts as missing too.
    if (found == model->Loot.Ground.end() || !found->second) return false;
    // A label that shows the old pouch keeps it whole.
    found->second->Money = std::make_shared<ZqMoneyBox>(ZqMoneyBox{message.Tier, message.Currency, message.Amount});
    return true;
}

std::string TakeText(const MoneyTakeMsg& message, int32_t race) {
    const std::string currency = CurrencyName(message.Currency, race);
    switch (message.Result) {
        case 0: break;
        case 1: return ZqLang::F(TxtWalletFull, "You cannot carry more %s.", currency);
        case 2: return ZqLang::T(TxtBand, "This pouch is for characters of a lower level.");
        default: return ZqLang::T(TxtOff, "Money pouches cannot be picked up now.");
    }
    const std::string amount = Money(message.Amount);
    const std::string pouch = PouchName(message.Tier);
    // The share is tested first, so a message with both flags reads as a party share.
    if (message.PartyShare()) return ZqLang::F(TxtShare, "+%s %s (party share of %s)", amount, currency, pouch);
    if (message.AutoLoot()) return ZqLang::F(TxtAuto, "+%s %s (%s, auto-loot)", amount, currency, pouch);
    return ZqLang::F(TxtTaken, "+%s %s (%s)", amount, currency, pouch);
}

std::string OnTake(Step3Model* model, const MoneyTakeMsg& message) {
    const std::string text = TakeText(message, model != nullptr ? RaceOfCode(model->RaceSex) : 0);
    if (model != nullptr) model->Note(text);
    // A refusal is worded and noted but neither counted nor announced. A success is announced even
    // without a model.
    if (message.Result != 0) return text;
    if (model != nullptr) ++model->MoneyPouches;
    Credited().Emit(message);
    return text;
}

}  // namespace zq::ZqMoneyLoot
