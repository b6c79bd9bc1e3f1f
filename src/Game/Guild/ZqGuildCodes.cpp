// The guild's result texts, its membership classes and the small rules and words of the guild NPCs.

#include <map>

#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"

namespace zq {
namespace {

// Codes 3 and 22 share text 1582. Code 0 has no entry because both lookups below return before
// they get here.
const std::map<int, int32_t> Errors = {
    {1, 1580},   {2, 1581},   {3, 1582},   {4, 1583},   {5, 1300},   {7, 1584},   {8, 1585},   {9, 1586},   {10, 1587},
    {11, 1588},  {12, 1589},  {13, 1590},  {22, 1582},  {23, 1591},  {24, 1592},  {25, 1593},  {26, 1594},  {61, 1595},
    {62, 1596},  {63, 1597},  {64, 1598},  {65, 1599},  {66, 1600},  {67, 2359},  {70, 1601},  {71, 1729},  {81, 1602},
    {101, 1603}, {102, 1604}, {103, 1605}, {104, 2242}, {105, 2927}, {200, 1606}, {201, 1607}, {202, 1608}, {203, 1609},
    {204, 1610}, {205, 1611}, {206, 1612}, {207, 1613}, {208, 2590},
};

std::string Text(int32_t id) {
    return ZqStep3Data::Text(id);
}

}  // namespace

// The field has NameMax + 1 bytes whatever the name's length, since the resize fills a short name
// up with zeros. WithName copies all of it into a request.
Bytes ZqGuildNpc::Name17(std::string_view name) {
    Bytes field = ZqChat::Encode(name, NameMax);
    field.resize(NameMax + 1, 0);
    return field;
}

int32_t ZqGuildNpc::ErrorTextId(int code) {
    if (code == 0) return 0;
    // Code 6, for example, is not in the table and gives 1614. No entry maps to 1614, so ErrorText
    // can tell an unknown code by that id alone.
    const auto found = Errors.find(code);
    return found == Errors.end() ? 1614 : found->second;
}

std::optional<std::string> ZqGuildNpc::ErrorText(int code) {
    if (code == 0) return std::nullopt;
    const int32_t id = ErrorTextId(code);
    const std::string text = Text(id);
    return id == 1614 ? ZqLang::Printf(text, code) : text;
}

uint8_t ZqGuildNpc::StateOfClass(uint8_t cls) {
    switch (cls) {
        case 0: return 4;
        case 1: return 3;
        case 3: return 5;
        default: return 2;
    }
}

ZqGuildNpc::EstablishCheck ZqGuildNpc::CheckEstablish(bool inGuild, int partyMembers, bool partyBoss) {
    // Being in a guild is tested first and hides the party's state. The party must then have
    // exactly FoundersNeeded members, so a larger one is refused too.
    if (inGuild) return EstablishCheck::InGuild;
    return partyMembers == FoundersNeeded && partyBoss ? EstablishCheck::Ok : EstablishCheck::NotEligible;
}

ZqGuildNpc::NameCheck ZqGuildNpc::CheckName(std::string_view name) {
    if (name.empty()) return NameCheck::Empty;
    // The length is measured in encoded bytes, the form that Name17 writes, and not in the bytes
    // of the incoming text.
    return ZqChat::Encode(name, 64).size() > NameMax ? NameCheck::TooLong : NameCheck::Ok;
}

int32_t ZqGuildNpc::RentErrorText(int code) {
    // Indexed by the code itself; slot 0 is never read, as code 0 fails the range test. Codes 3
    // and 10 give 0, which OnRentResult takes as no text to show, and 12 or more gives 3271.
    constexpr int32_t Texts[] = {3271, 3263, 3264, 0, 3265, 3266, 3267, 3268, 3269, 3270, 0, 3252};
    return code >= 1 && code < static_cast<int>(std::size(Texts)) ? Texts[code] : 3271;
}

std::string ZqGuildNpc::RoomName(int type) {
    return Text(type == 1 ? 2755 : 2754);
}

std::string ZqGuildNpc::RestText(int64_t seconds) {
    // A negative rest counts as 0 and gets the text for less than a minute.
    seconds = std::max<int64_t>(0, seconds);
    if (seconds < 60) return Text(2612);
    if (seconds < 3600) return ZqLang::Printf(Text(2045), seconds / 60);
    // Minutes past the full hour: 5400 seconds give 1 and 30, while 7259 give 2 and 0 and so take
    // the text with hours only.
    const int64_t minutes = seconds / 60 % 60;
    if (minutes == 0) return ZqLang::Printf(Text(2670), seconds / 3600);
    return ZqLang::Printf(Text(2613), seconds / 3600, minutes);
}

float ZqGuildNpc::RedShare() const {
    // Also covers 0 to 0, which would otherwise divide by zero. A score of 3 to 1 gives 0.75.
    if (RedScore == BlueScore) return 0.5f;
    if (RedScore != 0 && BlueScore != 0)
        return static_cast<float>(static_cast<double>(RedScore) / (static_cast<double>(RedScore) + BlueScore));
    return RedScore != 0 ? 1.0f : 0.0f;
}

std::pair<int, int> ZqGuildNpc::Percent() const {
    // Summed in 64 bits so that two large scores cannot wrap.
    const uint64_t sum = uint64_t{RedScore} + BlueScore;
    if (sum == 0) return {0, 0};
    const int red = static_cast<int>(uint64_t{RedScore} * 100 / sum);
    // Blue takes the remainder, so the two always add up to 100: scores of 1 and 2 give 33 and 67.
    return {red, 100 - red};
}

}  // namespace zq
