// The sun's shadows. The renderer turns SUN_SHADOWS on for what lies where the shadow map reaches and takes its
// shadow; everything else is compiled without the map's samples, which a software renderer would pay for at every
// pixel even when the branch around them is never taken. SUN_SHADOW_ONE_TAP, which the renderer sets beside it when
// the settings ask for it, reads the map once instead of four times, for an edge one texel soft.

#pragma keywords SUN_SHADOWS SUN_SHADOW_ONE_TAP

#include "Engine/Render/Shaders/Frame.glsl"

#ifdef FRAGMENT

uniform sampler2DShadow uShadowMap;
// The number of point lights; the first cascade whose sphere meets the object, or one past the last when it takes no
// shadows.
uniform ivec2 uObjectFlags;
// How much further the object's points are lifted along their normal before they read the map: where its own shadow
// may have been drawn at another moment of its sway, the surface may stand as far again as its shader moves a vertex
// on either side of where it was drawn.
uniform float uShadowLift;

#ifdef SUN_SHADOW_ONE_TAP
// The 2x2 texels around the point, from one filtered comparison; it reads at most a texel away.
const float FilterReach = 1.0;
float SoftShadowAt(vec3 coord) {
    return textureLod(uShadowMap, coord, 0.0);
}
#else
// A tent three texels wide, from four filtered comparisons; it reads up to a texel and a half away.
const float FilterReach = 1.5;
float SoftShadowAt(vec3 coord) {
    vec2 size = vec2(textureSize(uShadowMap, 0));
    vec2 texel = coord.xy * size;
    vec2 base = floor(texel + 0.5);
    vec2 part = texel + 0.5 - base;
    vec2 lowWeight = 3.0 - 2.0 * part;
    vec2 highWeight = 1.0 + 2.0 * part;
    vec2 inverse = 1.0 / size;
    vec2 low = (base - 1.5 + (2.0 - part) / lowWeight) * inverse;
    vec2 high = (base + 0.5 + part / highWeight) * inverse;
    return (lowWeight.x * lowWeight.y * textureLod(uShadowMap, vec3(low.x, low.y, coord.z), 0.0) +
            highWeight.x * lowWeight.y * textureLod(uShadowMap, vec3(high.x, low.y, coord.z), 0.0) +
            lowWeight.x * highWeight.y * textureLod(uShadowMap, vec3(low.x, high.y, coord.z), 0.0) +
            highWeight.x * highWeight.y * textureLod(uShadowMap, vec3(high.x, high.y, coord.z), 0.0)) / 16.0;
}
#endif

// 1 in the sun and 0 in full shadow, before the light's shadow strength.
float SunVisibility(vec3 position, vec3 normal) {
#ifndef SUN_SHADOWS
    return 1.0;
#else
    // The nearest cascade that holds the point, which is the finest. The search starts at the first cascade that
    // meets the object, since no point of it lies in those before, and stops where it finds one: a software renderer
    // leaves the loop once every pixel of a block has found its cascade, which for most is the first that it tests.
    // The loop's counter is the answer, past the last cascade where none holds the point: a software renderer pays
    // for a second variable carried through the loop at every pixel.
    int count = int(uShadow.z);
    int cascade = uObjectFlags.y;
    for (; cascade < count; ++cascade) {
        vec3 offset = position - uCascadeSpheres[cascade].xyz;
        if (dot(offset, offset) < uCascadeSpheres[cascade].w) break;
    }
    float visibility = 1.0;
    if (cascade < count) {
        // Lifting the point by the filter's reach, and by its sway, keeps a surface from shading itself.
        vec3 lifted = position + normal * (FilterReach * uCascadeTexels[cascade] + uShadowLift);
        float fade = smoothstep(0.8, 1.0, distance(position, uCameraPosition.xyz) * uShadow.w);
        visibility = mix(SoftShadowAt((uWorldToShadow[cascade] * vec4(lifted, 1.0)).xyz), 1.0, fade);
    }
    return visibility;
#endif
}

// The share of the sun's light that reaches a point.
float SunShadow(vec3 position, vec3 normal) {
    return mix(1.0, SunVisibility(position, normal), uShadow.x);
}

#endif
