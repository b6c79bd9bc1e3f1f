#include "Game/Guild/ZqGuildCodes.h"

#include <map>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqGuildNpc {
namespace {

const std::map<int, int32_t> Errors = {
    {1, 1580},   {2, 1581},   {3, 1582},   {4, 1583},   {5, 1300},   {7, 1584},   {8, 1585},   {9, 1586},   {10, 1587},
    {11, 1588},  {12, 1589},  {13, 1590},  {22, 1582},  {23, 1591},  {24, 1592},  {25, 1593},  {26, 1594},  {61, 1595},
    {62, 1596},  {63, 1597},  {64, 1598},  {65, 1599},  {66, 1600},  {67, 2359},  {70, 1601},  {71, 1729},  {81, 1602},
    {101, 1603}, {102, 1604}, {103, 1605}, {104, 2242}, {105, 2927}, {200, 1606}, {201, 1607}, {202, 1608}, {203, 1609},
    {204, 1610}, {205, 1611}, {206, 1612}, {207, 1613}, {208, 2590},
};

}  // namespace

int32_t ErrorTextId(int code) {
    if (code == 0) return 0;
    const auto found = Errors.find(code);
    return found == Errors.end() ? 1614 : found->second;
}

std::optional<std::string> ErrorText(int code) {
    if (code == 0) return std::nullopt;
    const int32_t id = ErrorTextId(code);
    const std::string text = ZqStep3Data::Text(id);
    return id == 1614 ? ZqLang::Printf(text, code) : text;
}

uint8_t StateOfClass(uint8_t cls) {
    switch (cls) {
        case 0: return 4;
        case 1: return 3;
        case 3: return 5;
        default: return 2;
    }
}

}  // namespace zq::ZqGuildNpc
