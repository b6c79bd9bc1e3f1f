#pragma once

#include <array>

#include "Engine/Core/Math.h"
#include "Engine/Render/RenderSettings.h"

namespace zq {

/// The block `Frame` of Frame.glsl, member for member; that file says what each holds.
struct FrameUniforms {
    Mat4 WorldToClip{1};
    Mat4 WorldToView{1};
    Mat4 ViewToClip{1};
    Mat4 ClipToView{1};
    std::array<Mat4, MaxShadowCascades> WorldToShadow{};
    std::array<Vec4, MaxShadowCascades> CascadeSpheres{};
    Vec4 CascadeTexels{0};
    Vec4 Shadow{0};
    Vec4 CameraPosition{0};
    Vec4 Screen{1};
    Vec4 Time{0};
    Vec4 SunDirection{0, 1, 0, 0};
    Vec4 SunColor{0};
    Vec4 FillDirection{0, 1, 0, 0};
    Vec4 FillColor{0};
    Vec4 AmbientSky{0};
    Vec4 AmbientEquator{0};
    Vec4 AmbientGround{0};
    Vec4 FogColor{0};
    Vec4 FogRange{0};
    Vec4 SceneInputs{0};
    std::array<Vec4, 9> AmbientProbe{};
};

}  // namespace zq
