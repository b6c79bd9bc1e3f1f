#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The character window's ability levels and the mastery limits of the classes, from "charinfo.json".
namespace zq::ZqCharInfo {

constexpr std::array<float, 4> ForceWeights{1.0f, 1.25f, 1.563f, 1.953f};

uint32_t PointsOfRow(std::span<const uint32_t> masteries, int row);
int Level(int row, uint32_t p, bool unitMode);
float Progress(int row, uint32_t p, bool unitMode);
int ForceLevel(std::span<const uint32_t> forceCum);
std::string ProgressText(float f);
std::string RowText(int level, int limit);
std::optional<std::string> ClassName(std::string_view code);
int Limit(std::string_view classCode, int level, int row);
int SfLimit(int type, int level, int kind, int code);
/// The limit table of a class, -1 for an unknown code.
int TypeOf(std::string_view classCode);

}  // namespace zq::ZqCharInfo
