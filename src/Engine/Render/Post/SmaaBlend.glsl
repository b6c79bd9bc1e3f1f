// SMAA, step 3: mixes each pixel with its neighbours across the stronger of its edges, in linear light.

#pragma shader Post/SmaaBlend

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform sampler2D _Weights;

vec3 LightAt(ivec2 pixel) {
    return SrgbToLinear(Fetch(_Source, pixel).rgb);
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 weights = Fetch(_Weights, pixel);
    vec2 vertical = vec2(weights.r, Fetch(_Weights, pixel + ivec2(0, 1)).g);
    vec2 horizontal = vec2(weights.b, Fetch(_Weights, pixel + ivec2(1, 0)).a);
    bool sideways = max(horizontal.x, horizontal.y) > max(vertical.x, vertical.y);
    vec2 shares = sideways ? horizontal : vertical;

    // The target holds a copy of the picture, and a marked pixel without shares gets the same texel back. A shader
    // that may discard is shaded in full even where every pixel of a block fails the depth test, so this one never
    // does: the unmarked blocks, most of the picture, then cost next to nothing.
    ivec2 axis = sideways ? ivec2(1, 0) : ivec2(0, 1);
    vec4 own = Fetch(_Source, pixel);
    vec3 mixed = SrgbToLinear(own.rgb) * (1.0 - shares.x - shares.y) + LightAt(pixel - axis) * shares.x +
                 LightAt(pixel + axis) * shares.y;
    outColor = shares == vec2(0.0) ? own : vec4(LinearToSrgb(max(mixed, 0.0)), own.a);
}

#endif
