// Edge-adaptive upsampling (Lottes, 2021): a Lanczos-like kernel over twelve texels, stretched along the edge that
// the inner four lie on, and clamped to them so that it cannot ring.

#pragma shader Post/EdgeUpscale

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;

float Luma(vec3 color) {
    return color.g + 0.5 * (color.r + color.b);
}

// 1 where three values climb steadily, as across an edge, and 0 where they turn back, as in noise.
float Steadiness(float before, float here, float after) {
    float ratio = min(abs(after - before) / max(max(abs(after - here), abs(here - before)), 1e-5), 1.0);
    return ratio * ratio;
}

// The gradient at a texel of the 4 x 4 block, and how much of an edge it is.
vec3 EdgeAt(vec3 texels[16], int index) {
    float here = Luma(texels[index]);
    vec2 before = vec2(Luma(texels[index - 1]), Luma(texels[index - 4]));
    vec2 after = vec2(Luma(texels[index + 1]), Luma(texels[index + 4]));
    return vec3(after - before, Steadiness(before.x, here, after.x) + Steadiness(before.y, here, after.y));
}

// A polynomial fit to Lanczos 2, whose negative lobe deepens as `lobe` shrinks.
float Kernel(vec2 offset, float lobe) {
    float squared = min(dot(offset, offset), 1.0 / lobe);
    float base = 0.4 * squared - 1.0;
    float window = lobe * squared - 1.0;
    return (1.5625 * base * base - 0.5625) * window * window;
}

void main() {
    vec2 spot = vUv * vec2(textureSize(_Source, 0)) - 0.5;
    ivec2 corner = ivec2(floor(spot));
    vec2 part = spot - vec2(corner);
    vec3 texels[16];
    for (int i = 0; i < 16; ++i) {
        texels[i] = Fetch(_Source, corner + ivec2(i % 4, i / 4) - 1).rgb;
    }

    vec3 edge = mix(mix(EdgeAt(texels, 5), EdgeAt(texels, 6), part.x),
                    mix(EdgeAt(texels, 9), EdgeAt(texels, 10), part.x), part.y);
    vec2 across = dot(edge.xy, edge.xy) < 1.0 / 32768.0 ? vec2(1.0, 0.0) : normalize(edge.xy);
    float sharpness = edge.z * edge.z * 0.25;
    float diagonal = 1.0 / max(abs(across.x), abs(across.y));
    vec2 stretch = vec2(mix(1.0, diagonal, sharpness), 1.0 - 0.5 * sharpness);
    float lobe = mix(0.5, 0.21, sharpness);

    vec4 sum = vec4(0.0);
    for (int i = 0; i < 16; ++i) {
        if (i == 0 || i == 3 || i == 12 || i == 15) continue;
        vec2 offset = vec2(i % 4, i / 4) - 1.0 - part;
        vec2 turned = vec2(dot(offset, across), dot(offset, vec2(-across.y, across.x)));
        sum += vec4(texels[i], 1.0) * Kernel(turned * stretch, lobe);
    }
    vec3 least = min(min(texels[5], texels[6]), min(texels[9], texels[10]));
    vec3 most = max(max(texels[5], texels[6]), max(texels[9], texels[10]));
    outColor = vec4(clamp(sum.rgb / sum.a, least, most), 1.0);
}

#endif
