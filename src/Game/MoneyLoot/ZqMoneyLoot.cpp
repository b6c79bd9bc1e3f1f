#include "Game/MoneyLoot/ZqMoneyLoot.h"

#include "Game/Text/Money.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqMoneyLoot {

Signal<const MoneyTakeMsg&>& Credited() {
    static Signal<const MoneyTakeMsg&> credited;
    return credited;
}

std::string Roman(int32_t tier) {
    if (tier >= 1 && tier <= 6) return std::string(Romans[tier]);
    return std::to_string(tier);
}

std::string Money(int64_t value) {
    return zq::Money(value);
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

bool NeedsBagRoom(const ZqMoneyBox* groundMoney, bool groundItem) {
    return !groundItem || groundMoney == nullptr;
}

bool ApplyBox(const GroundMoney& ground, const MoneyBoxMsg& message) {
    std::shared_ptr<ZqMoneyBox>* slot = ground ? ground(message.Box) : nullptr;
    if (slot == nullptr) return false;
    *slot = std::make_shared<ZqMoneyBox>(ZqMoneyBox{message.Tier, message.Currency, message.Amount});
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
    if (message.PartyShare()) return ZqLang::F(TxtShare, "+%s %s (party share of %s)", amount, currency, pouch);
    if (message.AutoLoot()) return ZqLang::F(TxtAuto, "+%s %s (%s, auto-loot)", amount, currency, pouch);
    return ZqLang::F(TxtTaken, "+%s %s (%s)", amount, currency, pouch);
}

std::string OnTake(Character* character, const MoneyTakeMsg& message) {
    const std::string text = TakeText(message, character != nullptr ? character->RaceSex / 2 : 0);
    if (character != nullptr && character->Message) character->Message(text);
    if (message.Result != 0) return text;
    if (character != nullptr && character->MoneyPouches != nullptr) ++*character->MoneyPouches;
    Credited().Emit(message);
    return text;
}

}  // namespace zq::ZqMoneyLoot
