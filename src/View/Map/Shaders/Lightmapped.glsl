// The map's plain surface: a texture tinted by a colour, lit by the baked lightmap of the second UV set.
//
//   _BaseMap, _BaseColor   the surface; its colour is the texture times the tint, alpha included.
//   _LightMap              the baked light (second UV set) under _LIGHTMAP_ON_UV1, times _LightmapScale, since
//                          the converter stores light at half strength so that it can brighten up to twice.
//                          Without the keyword the surface takes the live light of sun, sky and lamps.
//   _Cutoff                under _ALPHATEST_ON, pixels whose alpha is below it are cut out.
//   _Scroll                xy: texture offset per second (rivers, falls, clouds on the ground).
//   _Cull, _SrcBlend, _DstBlend, _ZWrite: the render state, as the converter sets it.
// The sun's shadow darkens the lit parts and snow lies on it in winter (see MapLight.glsl), and fog closes the
// distance.

#pragma shader ZQ/Lightmapped
#pragma shadows
#pragma keywords _LIGHTMAP_ON_UV1 _ZQ_SNOW _ZQ_PLAIN_DETAIL
#pragma property texture _BaseMap white
#pragma property color _BaseColor 1 1 1 1
#pragma property texture _LightMap white
#pragma property float _LightmapScale 2
#pragma property float _Cutoff 0.5
#pragma property vector _Scroll 0 0 0 0

#include "Engine/Render/Shaders/Cutout.glsl"
#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/PlainVertex.glsl"
#include "View/Map/Shaders/MapLight.glsl"

VARYING vec2 vLightUv;

#ifdef VERTEX

void main() {
    PlainVertexStage();
    vUv += _Scroll.xy * uTime.x;
    vLightUv = aUv1;
}

#else

void main() {
    vec4 base = texture(_BaseMap, vUv) * _BaseColor;
    float alpha = SurfaceAlpha(base.a, _Cutoff);
#ifndef SHADOW_PASS
    vec3 normal = normalize(vNormal);
    vec3 shadowed = vec3(1.0);
#ifdef _LIGHTMAP_ON_UV1
    vec3 light = BakedLightOpen(texture(_LightMap, vLightUv).rgb, _LightmapScale, vPosition, normal, shadowed);
#else
    vec3 light = LiveLight(vPosition, normal);
#endif
    SnowNoise noise;
    float snow = SnowCover(base.rgb, normal, vPosition, noise);
    vec3 color = snow > 0.0 ? mix(base.rgb, SnowColor(normal, vPosition, noise), snow) : base.rgb;
    outColor = vec4(ApplyFog(SnowHighlights(color * light, snow) * SnowShadow(shadowed, snow), vPosition), alpha);
#endif
}

#endif
