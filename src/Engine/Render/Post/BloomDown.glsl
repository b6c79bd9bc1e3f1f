// Halves the picture with a wide filter (Bjorge, dual filtering). The first level keeps only what is bright.

#pragma shader Post/BloomDown
#pragma keywords FIRST_LEVEL

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform vec2 _Limits;  // threshold, clamp

vec3 Tap(vec2 offset) {
    vec3 color = textureLod(_Source, vUv + offset / vec2(textureSize(_Source, 0)), 0.0).rgb;
#ifdef FIRST_LEVEL
    // The threshold has a soft knee, so that nothing pops into glowing.
    color = min(Sanitized(color), _Limits.y);
    float brightness = MaxChannel(color);
    float knee = _Limits.x * 0.5;
    float soft = clamp(brightness - _Limits.x + knee, 0.0, 2.0 * knee);
    color *= max(brightness - _Limits.x, soft * soft / (4.0 * knee + 1e-4)) / max(brightness, 1e-4);
#endif
    return color;
}

void main() {
    vec3 corners = Tap(vec2(-1.0, -1.0)) + Tap(vec2(1.0, -1.0)) + Tap(vec2(-1.0, 1.0)) + Tap(vec2(1.0, 1.0));
    outColor = vec4(Tap(vec2(0.0)) * 0.5 + corners * 0.125, 1.0);
}

#endif
