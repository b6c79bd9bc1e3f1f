// From the linear scene to sRGB, pixel for pixel: bloom, colour adjustments, tone mapping and gamma.

#pragma shader Post/Grade
#pragma keywords BLOOM COLORS TONE_MAP GAMMA

#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Post/GradeColor.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;

void main() {
    // Point-sampled at the texel's centre: the texel itself, read for less than a fetch costs a software renderer.
    vec4 source = textureLod(_Source, vUv, 0.0);
    outColor = vec4(Graded(Sanitized(source.rgb), vUv), source.a);
}

#endif
