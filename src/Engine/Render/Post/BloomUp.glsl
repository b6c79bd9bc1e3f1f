// Doubles a level of the glow with a tent filter, to be blended over the next larger one.

#pragma shader Post/BloomUp

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform float _Scatter;

vec3 Tap(float x, float y) {
    return textureLod(_Source, vUv + vec2(x, y) / vec2(textureSize(_Source, 0)), 0.0).rgb;
}

void main() {
    vec3 sides = Tap(-1.0, 0.0) + Tap(1.0, 0.0) + Tap(0.0, -1.0) + Tap(0.0, 1.0);
    vec3 corners = Tap(-0.5, -0.5) + Tap(0.5, -0.5) + Tap(-0.5, 0.5) + Tap(0.5, 0.5);
    outColor = vec4((sides + corners * 2.0) / 12.0, _Scatter);
}

#endif
