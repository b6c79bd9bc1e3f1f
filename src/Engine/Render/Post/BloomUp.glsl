// Doubles a level of the glow, to be blended over the next larger one. Four filtered reads, each half a texel off
// diagonally, weigh the texels around a pixel by 1, 4 and 3 eighths along each axis (3, 4, 1 on the other side): as a
// tent of eight reads does within a few hundredths, for half the reads.

#pragma shader Post/BloomUp

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform float _Scatter;

vec3 Tap(float x, float y) {
    return textureLod(_Source, vUv + vec2(x, y) / vec2(textureSize(_Source, 0)), 0.0).rgb;
}

void main() {
    vec3 corners = Tap(-0.5, -0.5) + Tap(0.5, -0.5) + Tap(-0.5, 0.5) + Tap(0.5, 0.5);
    outColor = vec4(corners * 0.25, _Scatter);
}

#endif
