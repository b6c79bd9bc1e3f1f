// The map-change picture of the loading screen, uncovered through a mask as "_Fade" goes from 0 to 1.

#pragma shader ZQ/LoadingDissolve
#pragma property texture _MaskTex white
#pragma property float _UseMask 0
#pragma property float _Fade 0
#pragma property vector _PictureRect 0 0 1 1  // the picture's corner and size in its atlas
#pragma property vector _MaskRect 0 0 1 1     // the mask's corner and size in its atlas

#include "Engine/Render/Shaders/Overlay.glsl"

#ifdef FRAGMENT

void main() {
    vec4 color = OverlayColor();
    // Without a mask the picture fades evenly; with one, darker parts of the mask come through first.
    vec2 across = (vUv - _PictureRect.xy) / max(_PictureRect.zw, vec2(1e-6));
    float edge = _UseMask > 0.5 ? texture(_MaskTex, _MaskRect.xy + across * _MaskRect.zw).r : 0.5;
    float shown = clamp((_Fade * 1.2 - edge) / 0.2 + 0.5, 0.0, 1.0);
    color.a *= _UseMask > 0.5 ? shown : _Fade;
    outColor = color;
}

#endif
