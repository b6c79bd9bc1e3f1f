#pragma once

#include <cstdint>
#include <functional>

#include "UI/Common/ZqSlider.h"

namespace zq {

/// The slider for an amount of money from 0 to a large maximum, which the PvP reward and the currency exchange
/// windows set up: the common slider in its money look. Its owner calls `Setup` whenever the allowed range changes.
namespace ZqMoneySlider {

inline constexpr float Height = 15;
inline constexpr float ButtonW = 12;

/// A slider `w` units wide in all, at (x, y) under `parent`, with its value and maximum at 0.
inline ZqSlider& Create(ZqUi& ui, Element& parent, float x, float y, float w, std::function<void(int64_t)> changed) {
    return ZqSlider::Create(ui, parent, x, y, w, 0, std::move(changed), ZqSlider::Money);
}

}  // namespace ZqMoneySlider

}  // namespace zq
