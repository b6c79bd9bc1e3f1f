// Contrast-adaptive sharpening (Lottes, 2021): as strong at each pixel as it can be without clipping.

#pragma shader Post/Sharpen

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;

const float StrongestLobe = 0.1875;
const float Amount = 0.87;

vec3 At(int x, int y) {
    return Fetch(_Source, ivec2(gl_FragCoord.xy) + ivec2(x, y)).rgb;
}

void main() {
    vec3 center = At(0, 0);
    vec3 left = At(-1, 0);
    vec3 right = At(1, 0);
    vec3 below = At(0, -1);
    vec3 above = At(0, 1);
    vec3 least = min(min(left, right), min(below, above));
    vec3 most = max(max(left, right), max(below, above));

    vec3 roomBelow = (min(least, center) + 1e-4) / (4.0 * most + 1e-4);
    vec3 roomAbove = (1.0 - max(most, center) + 1e-4) / (4.0 * (1.0 - least) + 1e-4);
    float lobe = max(MaxChannel(-min(roomBelow, roomAbove)), -StrongestLobe) * Amount;
    outColor = vec4((center + lobe * (left + right + below + above)) / (1.0 + 4.0 * lobe), 1.0);
}

#endif
