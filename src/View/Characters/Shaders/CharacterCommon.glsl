// What the character shaders share: the vertex stage, the dithered fade, the direction of hair strands and the debug
// colour.

#include "Engine/Render/Shaders/PlainVertex.glsl"

#ifdef VERTEX

// The posed vertex in the world, with its normal and first texture coordinates.
void main() {
    PlainVertexStage();
}

#else

// Leaves out the fraction `fade` of the pixels in a 4 x 4 ordered pattern fixed to the screen: 0 keeps all, 1 none.
// Only under the keyword _ZQ_DITHER, which a renderer turns on while it fades: a shader that may discard costs a
// software renderer much more, even where it keeps every pixel.
void DitherFade(float fade) {
#ifdef _ZQ_DITHER
    if (fade <= 0.0) return;
    const float Bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0,
                                      5.0);
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    float threshold = (Bayer[cell.y * 4 + cell.x] + 0.5) / 16.0;
    if (fade >= 1.0 || threshold < fade) discard;
#endif
}

// The direction in which v grows across the surface, square to the normal: hair strands run along it.
vec3 StrandDirection(vec3 normal, vec3 position, vec2 uv) {
    vec3 alongX = cross(dFdy(position), normal);
    vec3 alongY = cross(normal, dFdx(position));
    vec3 strand = alongX * dFdx(uv.y) + alongY * dFdy(uv.y);
    strand -= normal * dot(strand, normal);
    float length2 = dot(strand, strand);
    return length2 > 1e-20 ? strand * inversesqrt(length2) : normalize(cross(normal, vec3(0.0, 0.0, 1.0)) + 1e-4);
}

// Magenta in place of a colour that is not a finite number, while `on` is 1.
vec3 DebugColor(vec3 color, float on) {
    if (on > 0.5 && (any(isnan(color)) || any(isinf(color)) || !(color.r == color.r))) return vec3(1.0, 0.0, 1.0);
    return color;
}

#endif
