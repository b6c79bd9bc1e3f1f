// The modern look of characters, monsters, worn items and loot: a physically based surface from four maps, with a
// rim of sky light, a catchlight in eyes and gems, a strand highlight on hair, emission and the glow of upgrades.
//
//   _BaseMap, _BaseColor  the albedo, times the colour; the alpha cuts out under _AlphaClip.
//   _HasMaps              1 when the maps below belong to the surface, with the keyword _ZQ_MAPS, which compiles
//                         them in. Without it only the albedo counts: a matt dielectric (roughness 0.65), no
//                         occlusion, the mesh's own normals, nothing emitted.
//   _OrmMap               r: ambient occlusion, g: roughness, b: metalness.
//   _NormalMap            r and g: the normal's slope along u and v around 0.5 (any blue); _NormalStrength scales it.
//   _MaskMap              r: hair, where strands take a highlight across the v direction; g: catchlight, where a
//                         small sharp highlight from the viewer shows (eyes, jewels); b: emission, where the albedo
//                         shines by itself, _EmissionStrength times; a: unused.
//   _NormalsFixed         1 when the model's normals point outwards as they should. At 0 (older conversions, whose
//                         normals may point inwards) a normal that faces away from the viewer is turned towards it.
//   _RimStrength          the brightness of the rim that the sky and the sun lay along the silhouette.
//   _GlowColor            rgb: the glow of an item's upgrades, a: its strength; it pulses gently along the rim,
//                         and over the emissive and catchlight parts of the mask (gems, glass, glowing cores), so
//                         that the surface keeps its own colours. Alpha 0 is no glow.
//   _AlphaClip, _Cutoff   with _AlphaClip 1 and the keyword _ZQ_ALPHACLIP, pixels whose alpha is below _Cutoff
//                         are cut out, shadows included.
//   _Cull                 the faces culled: 0 none, 1 front, 2 back.
//   _ZqFade               set per renderer while a model fades in or out: the fraction faded out. Pixels leave in a
//                         fixed screen-space dither pattern, so a fading model needs no blending and no sorting; its
//                         shadow fades with it. The dither is compiled in under the keyword _ZQ_DITHER, which the
//                         renderer's own block sets while it fades.
// Globals for looking into the picture:
//   _ZqDbgOff, _ZqDbgOff2 a component at 1 leaves out one shading term: _ZqDbgOff x specular, y reflection of the
//                         surroundings, z rim, w emission (with the glow); _ZqDbgOff2 x catchlight, y hair.
//   _ZqDbgNaN             at 1, a pixel whose colour is not a finite number is drawn magenta.
// The sun's shadow falls on the surface, the fog closes the distance, and the map's night dims the rim and the sky.

#pragma shader ZQ/CharacterPBR
#pragma shadows
#pragma keywords _ZQ_DITHER _ZQ_ALPHACLIP _ZQ_MAPS
#pragma property texture _BaseMap white
#pragma property color _BaseColor 1 1 1 1
#pragma property texture _OrmMap white
#pragma property texture _NormalMap normal
#pragma property texture _MaskMap black
#pragma property float _HasMaps 0
#pragma property float _NormalsFixed 1
#pragma property float _NormalStrength 1
#pragma property float _RimStrength 0.15
#pragma property float _EmissionStrength 1
#pragma property color _GlowColor 0 0 0 0
#pragma property float _AlphaClip 0
#pragma property float _Cutoff 0.5
#pragma property float _Cull 2
#pragma property float _ZqFade 0

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/PlainVertex.glsl"
#include "Engine/Render/Shaders/Surface.glsl"
#include "View/Characters/Shaders/CharacterCommon.glsl"

uniform vec4 _ZqDbgOff;
uniform vec4 _ZqDbgOff2;
uniform vec4 _ZqDbgNaN;
uniform vec4 _ZqNight;

#ifdef FRAGMENT

// 1 keeps a term, 0 leaves it out.
float Term(float off) {
    return 1.0 - clamp(off, 0.0, 1.0);
}

void main() {
    DitherFade(_ZqFade);
    vec4 base = texture(_BaseMap, vUv) * _BaseColor;
#ifdef _ZQ_ALPHACLIP
    if (base.a < _Cutoff) discard;
#endif
#ifndef SHADOW_PASS
#ifdef _ZQ_MAPS
    vec3 orm = texture(_OrmMap, vUv).rgb;
    vec3 mask = texture(_MaskMap, vUv).rgb;
#else
    vec3 orm = vec3(1.0, 0.65, 0.0);
    vec3 mask = vec3(0.0);
#endif

    vec3 normal = normalize(vNormal);
    vec3 toCamera = DirectionToCamera(vPosition);
    if (_NormalsFixed < 0.5 && dot(normal, toCamera) < 0.0) normal = -normal;
    normal = FacingNormal(normal);
#ifdef _ZQ_MAPS
    normal = BendNormal(normal, vPosition, vUv, UnpackNormal(texture(_NormalMap, vUv), _NormalStrength));
#endif

    float roughness = clamp(orm.g, 0.04, 1.0);
    float metallic = clamp(orm.b, 0.0, 1.0);
    float alpha = max(roughness * roughness, 0.008);
    const float Dielectric = 0.04;
    vec3 albedo = base.rgb;
    vec3 diffuse = albedo * (1.0 - Dielectric) * (1.0 - metallic);
    vec3 specular = mix(vec3(Dielectric), albedo, metallic);
    float night = clamp(_ZqNight.x, 0.0, 1.0);

    // Light that comes from everywhere: the sky on the matt part, the surroundings mirrored on the glossy part.
    vec3 color = diffuse * AmbientLight(normal) * orm.r;
    float facing = clamp(dot(normal, toCamera), 0.0, 1.0);
    float grazing = pow(1.0 - facing, 4.0);
    vec3 mirrored = mix(specular, max(specular, 1.0 - roughness), grazing) / (alpha * alpha + 1.0);
    color += Term(_ZqDbgOff.y) * mirrored * Reflection(reflect(-toCamera, normal), roughness) * orm.r;

    // The sun and the fill light, with their highlights as a term of their own.
    float shadow = SunShadow(vPosition, normal);
    Light sun = Light(uSunDirection.xyz, uSunColor.rgb * shadow);
    Light fill = Light(uFillDirection.xyz, uFillColor.rgb);
    vec3 lit = DirectLight(sun, normal, toCamera, diffuse, vec3(0.0), alpha) +
               DirectLight(fill, normal, toCamera, diffuse, vec3(0.0), alpha);
    vec3 shine = DirectLight(sun, normal, toCamera, vec3(0.0), specular, alpha) +
                 DirectLight(fill, normal, toCamera, vec3(0.0), specular, alpha);
    for (int i = 0; i < PointLightCount(); ++i) {
        Light lamp = PointLight(i, vPosition);
        lit += DirectLight(lamp, normal, toCamera, diffuse, vec3(0.0), alpha);
        shine += DirectLight(lamp, normal, toCamera, vec3(0.0), specular, alpha);
    }
    color += lit + Term(_ZqDbgOff.x) * shine;

    // The rim: sky light along the silhouette, warmer on the side of the sun.
    float rimShape = smoothstep(0.55, 1.0, 1.0 - facing);
    vec3 rimLight = uAmbientSky.rgb + uSunColor.rgb * shadow * (0.35 + 0.65 * max(dot(normal, uSunDirection.xyz), 0.0));
    color += Term(_ZqDbgOff.z) * _RimStrength * rimShape * rimLight * mix(vec3(1.0), albedo, 0.35) * (1.0 - 0.6 * night);

    // The catchlight: a tight highlight from the viewer, where the mask asks for it and on very smooth surfaces.
#ifdef _ZQ_MAPS
    float catchMask = max(mask.g, pow(1.0 - roughness, 6.0));
#else
    float catchMask = 0.0;
#endif
    float catchlight = pow(facing, 90.0) * 2.5 + pow(max(dot(reflect(-toCamera, normal), uSunDirection.xyz), 0.0), 400.0) * 6.0;
    color += Term(_ZqDbgOff2.x) * catchMask * catchlight * (uSunColor.rgb * 0.5 + uAmbientSky.rgb);

    // Hair: a highlight across the strands, which run along v; shifted towards the tip and tinted by the hair.
#ifdef _ZQ_MAPS
    if (mask.r > 0.0) {
        vec3 strand = StrandDirection(normal, vPosition, vUv);
        vec3 halfway = normalize(uSunDirection.xyz + toCamera);
        float along = dot(strand, halfway);
        float sheen = pow(sqrt(max(1.0 - along * along, 0.0)), 64.0) * 0.6 +
                      pow(sqrt(max(1.0 - (along - 0.15) * (along - 0.15), 0.0)), 12.0) * 0.25;
        vec3 hairLight = uSunColor.rgb * shadow * max(dot(normal, uSunDirection.xyz) * 0.5 + 0.5, 0.0);
        color += Term(_ZqDbgOff2.y) * mask.r * sheen * hairLight * mix(vec3(1.0), albedo, 0.6);
    }
#endif

    // Emission, and the glow of upgrades pulsing over it and along the rim.
    float pulse = 0.75 + 0.25 * sin(uTime.z * 2.6);
    vec3 glow = _GlowColor.rgb * clamp(_GlowColor.a, 0.0, 4.0);
    vec3 emitted = albedo * mask.b * _EmissionStrength;
    emitted += glow * pulse * (rimShape * 1.2 + mask.b * 2.0 + catchMask * 0.4);
    color += Term(_ZqDbgOff.w) * emitted;

    color = ApplyFog(color, vPosition);
    outColor = vec4(DebugColor(color, _ZqDbgNaN.x), 1.0);
#endif
}

#endif
