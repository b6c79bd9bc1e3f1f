#pragma once

#include <array>
#include <string_view>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiText.h"
#include "UI/Windows/Units/ZqUnitTuningWindow.h"

/// The tuning window's texts, places and colours, and the few helpers that its building and its refreshing share.
namespace zq::UnitTuningLook {

constexpr std::string_view LayoutName = "CGUIUnitTuningWindow";
constexpr int TitleText = 1035, FrameText = 1036, DefenceText = 1037, ArmourText = 1038, MobilityText = 1039;
constexpr int PrimaryText = 1040, SecondaryText = 1044, AttackText = 1042, RoundsText = 1043;
constexpr int PartsTabText = 1045, AmmoTabText = 1046, FeeText = 1047, RepairText = 1048, ConfirmText = 1049;
constexpr int PackText = 1050, CancelText = 862, CurrencyText = 10;
constexpr std::array CategoryText = {1051, 1052, 1053, 1054, 1055, 1050};
constexpr std::array<Vec2, 6> PartSlotPos = {{{82, 304}, {82, 374}, {82, 444}, {12, 374}, {152, 374}, {152, 444}}};
constexpr int SkinPack = 18, InventoryPack = 6;
constexpr float Right = 223, ValueH = 14;

inline const Color LabelColour = ZqUiKit::Hex("#DCD0B0"), ValueColour = ZqUiKit::Hex("#B1B1B1");
inline const Color TabColour = ZqUiKit::Hex("#A7A49F"), TabOnColour = ZqUiKit::Hex("#797979");
inline const Color Red{1, 0, 0, 1};

inline zq::Label& LabelOf(const ElementHandle& handle) {
    return *handle.Get()->As<zq::Label>();
}

inline CanvasImage& ImageOf(const ElementHandle& handle) {
    return *handle.Get()->As<CanvasImage>();
}

inline float TextWidth(const ElementHandle& handle) {
    return ZqUiText::Width(LabelOf(handle));
}

inline void FitWidth(const ElementHandle& handle, float width) {
    ZqUiText::Fit(LabelOf(handle), width, ZqUnitTuningWindow::LeastFontPx);
}

/// Sizes a value text to its width and puts it at x (its right edge there when right-aligned), on row y.
inline void PlaceText(const ElementHandle& handle, float x, float y, bool right = false) {
    ZqUiText::Place(LabelOf(handle), x, y, ValueH, right);
}

inline float RightEdge(const ElementHandle& handle) {
    return ZqUiText::RightEdge(*handle.Get());
}

/// Centres a value between the right edge of one label and the left edge of the next, on row y, two units to the left.
inline void CentreBetween(const ElementHandle& handle, const ElementHandle& left, const ElementHandle& right, float y) {
    ZqUiText::CentreBetween(LabelOf(handle), RightEdge(left), right.Get()->Layout().Position.x, y, ValueH, -2);
}

}  // namespace zq::UnitTuningLook
