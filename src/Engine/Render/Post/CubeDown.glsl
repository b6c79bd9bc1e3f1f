// Makes one face of a cube's level from the level above: each texel the average of the 2x2 texels that it covers, as
// a box filter makes them.

#pragma shader Post/CubeDown

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform samplerCube _Source;  // the level above alone
uniform int _Face;

// The direction of a point of the face drawn, from its place in the face's picture (0 to 1 along its columns and
// rows), as the cube's axes lay the faces out.
vec3 Direction(vec2 place) {
    vec2 c = place * 2.0 - 1.0;
    if (_Face == 0) return vec3(1.0, -c.y, -c.x);
    if (_Face == 1) return vec3(-1.0, -c.y, c.x);
    if (_Face == 2) return vec3(c.x, 1.0, c.y);
    if (_Face == 3) return vec3(c.x, -1.0, -c.y);
    if (_Face == 4) return vec3(c.x, -c.y, 1.0);
    return vec3(-c.x, -c.y, -1.0);
}

void main() {
    ivec2 above = textureSize(_Source, 0);
    ivec2 first = ivec2(gl_FragCoord.xy) * 2;
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // A texel's centre, which a point sampler finds whatever the rounding of the direction.
            vec2 texel = vec2(min(first + ivec2(x, y), above - 1)) + 0.5;
            sum += textureLod(_Source, Direction(texel / vec2(above)), 0.0);
        }
    }
    outColor = sum * 0.25;
}

#endif
