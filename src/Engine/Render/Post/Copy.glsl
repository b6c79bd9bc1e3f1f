// Stretches a texture over the target.

#pragma shader Post/Copy
#pragma keywords DECODE_SRGB FLIP_ROWS

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;

void main() {
#ifdef FLIP_ROWS
    outColor = texture(_Source, vec2(vUv.x, 1.0 - vUv.y));
#else
    outColor = texture(_Source, vUv);
#endif
#ifdef DECODE_SRGB
    outColor.rgb = SrgbToLinear(outColor.rgb);
#endif
}

#endif
