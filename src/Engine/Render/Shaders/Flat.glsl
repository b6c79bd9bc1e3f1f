// The plain colour of a surface's main texture and tint, with neither light nor fog: how a camera with flat colours
// draws every opaque surface. The drawer hands it the texture, its tiling and the tint under the names below,
// whatever the surface's own shader calls them.

#pragma shader Engine/Flat
#pragma property texture _BaseMap white
#pragma property vector _BaseMap_ST 1 1 0 0
#pragma property color _BaseColor 1 1 1 1

#include "Engine/Render/Shaders/Mesh.glsl"

VARYING vec2 vUv;

#ifdef VERTEX

void main() {
    // Only the position: the normal that WorldVertex also works out would go unused.
    vUv = aUv0 * _BaseMap_ST.xy + _BaseMap_ST.zw;
    gl_Position = WorldToClip((ObjectToWorld() * vec4(aPosition, 1.0)).xyz);
}

#else

void main() {
    outColor = vec4(texture(_BaseMap, vUv).rgb * _BaseColor.rgb, 1.0);
}

#endif
