// What the temporal resolve reads of each source pixel, made once for each of them rather than once for each output
// pixel that reads it: the encoded colour and the depth. The target has a rim of one pixel around the source, so that
// texel p holds source pixel p - 1 as the resolve fetches it, the rim repeating.

#pragma shader Post/TemporalInputs

#include "Engine/Render/Post/TemporalColor.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform sampler2D _Depth;

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy) - 1;
    outColor = vec4(Encode(Fetch(_Source, pixel).rgb), Fetch(_Depth, pixel).r);
}

#endif
