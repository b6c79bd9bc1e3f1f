// What the temporal resolve reads of each source pixel, made once for each of them rather than once for each output
// pixel that reads it: the encoded colour, and the nearest depth of the pixel and its eight neighbours. The target
// has a rim of one pixel around the source, so that texel p holds source pixel p - 1 as the resolve fetches it, the
// rim repeating and the depth found among neighbours clamped to the picture.

#pragma shader Post/TemporalInputs

#include "Engine/Render/Post/TemporalColor.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform sampler2D _Depth;

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy) - 1;
    float depth = 1.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            depth = min(depth, Fetch(_Depth, pixel + ivec2(x, y)).r);
        }
    }
    outColor = vec4(Encode(Fetch(_Source, pixel).rgb), depth);
}

#endif
