#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Platform/Files.h"

namespace zq {

struct CombineRecipe {
    int32_t Index = 0;
    uint32_t Fee = 0;
    std::array<bool, 5> Civil{};
    int32_t Count = 0;
    std::array<uint8_t, 5> Section{};
    std::array<int32_t, 5> Link{};
    std::array<uint32_t, 5> Key{};
    std::array<int32_t, 5> Amount{};
    std::array<uint32_t, 5> Upt{};
};

/// One material in the combine window.
struct CombineMat {
    uint8_t Section = 0;  ///< the client's item table
    uint32_t Key = 0;
    int32_t Amount = 0;
    uint32_t Upt = 0;
};

struct CombineOut {
    uint8_t Reward = 0;
    uint8_t Table = 0;
    uint16_t Index = 0;
    uint32_t Dur = 0;
    uint32_t Upt = 0;
    bool Selected = false;
};

struct CombineResult {
    uint8_t Err = 0;
    uint8_t Dlg = 0;
    uint8_t SelectCount = 0;
    uint32_t Rizazi = 0;
    uint32_t Key = 0;
    std::vector<CombineOut> Items;
};

/// The combine recipes of "combine.json", which of them a set of materials matches, and the combine messages.
namespace ZqCombine {

constexpr int Slots = 5;
constexpr int MaxResults = 24;
constexpr int ResultPage = 6;
constexpr double AnimSeconds = 3.0;
/// The most of one material that a request can carry.
constexpr int MaxWireAmount = 255;

inline std::optional<Path> DirOverride;

const std::vector<CombineRecipe>& Recipes();
void Load();
void Reset();
const CombineRecipe* Recipe(int32_t index);
std::span<const std::pair<uint8_t, uint32_t>> LinkList(int32_t index);
/// Reads the recipes and links of the file's text.
void Parse(std::string_view text);

int32_t Find(std::span<const CombineMat> slots, int raceSex);
bool Fits(const CombineRecipe& r, std::span<const CombineMat> slots);

/// (7,32); only the first five materials are sent.
Bytes BuildRequest(int32_t recipe, std::span<const std::pair<uint16_t, uint8_t>> mats);
/// (7,35).
Bytes BuildAccept(uint32_t key, uint8_t dlg, std::span<const uint8_t> select);
/// (7,33); nothing for a body shorter than 12 bytes.
std::optional<CombineResult> ParseResult(ByteView body);

struct ErrorInfo {
    int32_t Text = 0;
    bool Box = false;
};
ErrorInfo ErrorText(uint8_t err);
int32_t PutRefusal(uint8_t storage);

}  // namespace ZqCombine
}  // namespace zq
