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
    vec4 own = Fetch(_Weights, pixel);
    vec2 vertical = vec2(own.r, Fetch(_Weights, pixel + ivec2(0, 1)).g);
    vec2 horizontal = vec2(own.b, Fetch(_Weights, pixel + ivec2(1, 0)).a);
    bool sideways = max(horizontal.x, horizontal.y) > max(vertical.x, vertical.y);
    vec2 shares = sideways ? horizontal : vertical;

    outColor = Fetch(_Source, pixel);
    if (shares != vec2(0.0)) {
        ivec2 axis = sideways ? ivec2(1, 0) : ivec2(0, 1);
        vec3 mixed = LightAt(pixel) * (1.0 - shares.x - shares.y) + LightAt(pixel - axis) * shares.x +
                     LightAt(pixel + axis) * shares.y;
        outColor.rgb = LinearToSrgb(max(mixed, 0.0));
    }
}

#endif
