// A flat picture in the world: unlit, blended and two-sided.

#pragma shader Engine/Sprite
#pragma queue 3000
#pragma property texture _MainTex white
#pragma property color _Color 1 1 1 1
#pragma property float _SrcBlend 5
#pragma property float _DstBlend 10
#pragma property float _ZWrite 0
#pragma property float _Cull 0

#include "Engine/Render/Shaders/Mesh.glsl"

VARYING vec2 vUv;
VARYING vec4 vColor;

#ifdef VERTEX

void main() {
    vUv = aUv0;
    vColor = aColor * _Color;
    gl_Position = WorldToClip(WorldVertex().position);
}

#else

void main() {
    outColor = texture(_MainTex, vUv) * vColor;
}

#endif
