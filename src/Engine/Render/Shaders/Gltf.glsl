// The metallic-roughness material of glTF, with its property names. A map that the material lacks is left out of
// the shader by its keyword (_NORMALMAP, _FINISH_MAP, _OCCLUSION_MAP, _EMISSIVE_MAP), and its factor stands alone.

#pragma shader Engine/Gltf
#pragma shadows
#pragma keywords _NORMALMAP _UNLIT _FINISH_MAP _OCCLUSION_MAP _EMISSIVE_MAP
#pragma keywords REFLECTION_PROBE
#pragma property texture baseColorTexture white
#pragma property vector baseColorTexture_ST 1 1 0 0  // scale and offset of the first UV set
#pragma property color baseColorFactor 1 1 1 1
#pragma property float alphaCutoff 0.5
#pragma property texture metallicRoughnessTexture white
#pragma property float metallicFactor 1
#pragma property float roughnessFactor 1
#pragma property texture normalTexture normal
#pragma property float normalTexture_scale 1
#pragma property texture occlusionTexture white
#pragma property float occlusionTexture_strength 1
#pragma property float occlusionTexture_texCoord 0
#pragma property texture emissiveTexture white
#pragma property color emissiveFactor 0 0 0 1

#include "Engine/Render/Shaders/Cutout.glsl"
#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"
#include "Engine/Render/Shaders/Surface.glsl"

VARYING vec3 vPosition;
VARYING vec3 vNormal;
VARYING vec4 vUv;  // of the surface, and of the occlusion
VARYING vec4 vColor;

#ifdef VERTEX

void main() {
    Vertex vertex = WorldVertex();
    vPosition = vertex.position;
    vNormal = vertex.normal;
    vUv.xy = aUv0 * baseColorTexture_ST.xy + baseColorTexture_ST.zw;
    vUv.zw = occlusionTexture_texCoord > 0.5 ? aUv1 : vUv.xy;
    vColor = aColor * baseColorFactor;
    gl_Position = WorldToClip(vertex.position);
}

#else

vec3 Lit(vec3 albedo) {
    vec3 normal = FacingNormal(vNormal);
#ifdef _NORMALMAP
    normal = BendNormal(normal, vPosition, vUv.xy, UnpackNormal(texture(normalTexture, vUv.xy), normalTexture_scale));
#endif
    vec2 finish = vec2(metallicFactor, roughnessFactor);
#ifdef _FINISH_MAP
    finish *= texture(metallicRoughnessTexture, vUv.xy).bg;
#endif
    float occlusion = 1.0;
#ifdef _OCCLUSION_MAP
    occlusion = mix(1.0, texture(occlusionTexture, vUv.zw).r, occlusionTexture_strength);
#endif
    vec3 emission = emissiveFactor.rgb;
#ifdef _EMISSIVE_MAP
    emission *= texture(emissiveTexture, vUv.xy).rgb;
#endif
    return Shade(Surface(vPosition, normal, albedo, finish.x, finish.y, occlusion)) + emission;
}

void main() {
    vec4 base = texture(baseColorTexture, vUv.xy) * vColor;
    float alpha = SurfaceAlpha(base.a, alphaCutoff);
#if !defined(_UNLIT) && !defined(SHADOW_PASS)
    base.rgb = Lit(base.rgb);
#endif
    outColor = vec4(ApplyFog(base.rgb, vPosition), alpha);
}

#endif
