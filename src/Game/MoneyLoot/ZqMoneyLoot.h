#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Base/Signal.h"
#include "Game/Items/ZqMoneyBox.h"
#include "Game/Text/Money.h"
#include "Net/Feeds/Services/ZqMoneyLootFeed.h"

namespace zq {

class Step3Model;
struct GroundItem;

/// The rules and texts around money pouches on the ground: attaching a pouch to its ground box, naming it, wording
/// a pick-up, counting taken pouches and announcing credited money.
namespace ZqMoneyLoot {

constexpr int32_t TxtPouch = 905200;
constexpr int32_t TxtGround = 905201;
constexpr int32_t TxtTaken = 905202;
constexpr int32_t TxtShare = 905203;
constexpr int32_t TxtWalletFull = 905204;
constexpr int32_t TxtBand = 905205;
constexpr int32_t TxtOff = 905206;
constexpr int32_t TxtAuto = 905207;
constexpr int32_t TxtGold = 9;
constexpr int32_t TxtRizazi = 10;
constexpr int32_t TxtDisena = 11;
constexpr int32_t TxtCp = 12;
constexpr std::array<std::string_view, 7> Romans = {"", "I", "II", "III", "IV", "V", "VI"};
constexpr std::string_view Colour = "#FFD24A";

/// Raised after money was credited.
Signal<const MoneyTakeMsg&>& Credited();

std::string Roman(int32_t tier);
/// Amounts are grouped as everywhere else.
using zq::Money;
std::string CurrencyName(uint8_t currency, int32_t race);
std::string PouchName(uint8_t tier);
std::optional<std::string> GroundName(const ZqMoneyBox* box, int32_t race);
/// A pouch goes to the wallet, so it needs no room in the bag.
bool NeedsBagRoom(const GroundItem* ground);
/// False when the box is not in sight; a second pouch for one box replaces the first.
bool ApplyBox(Step3Model* model, const MoneyBoxMsg& message);
std::string TakeText(const MoneyTakeMsg& message, int32_t race);
/// Says the result in the system log and counts a pouch taken; the money itself arrives by its own message.
std::string OnTake(Step3Model* model, const MoneyTakeMsg& message);

}  // namespace ZqMoneyLoot
}  // namespace zq
