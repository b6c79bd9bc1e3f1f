// A layer of light drawn over a character part a second time: the classic environment shine and specular of a
// converted material, or the animated glow textures of an upgraded item. It only adds light to what lies below.
//
//   _BaseMap, _Cutoff     the part's own texture: where its alpha is below _Cutoff (above 0, with the keyword
//                         _ZQ_ALPHACLIP) the part is cut out, and so is the layer; the layer's shine is tinted a
//                         little by it.
//   _Env, _EnvMode        the first texture and how it lies on the part (the mode numbers of the layer):
//   _Tex2, _Tex2Mode        0 off; 1 painted on the part's texture coordinates, breathing in brightness with _Wave;
//                           2 an environment seen in the surface: the view-space normal picks the texel, so the
//                             shine slides over the part as it turns, slowly spinning with _Wave;
//                           3 scrolling along the texture coordinates, _Wave texture widths a second;
//                           4 the environment of 2 rippling, waves running over it at _Wave's pace.
//                         The second texture is drawn by the same rules and adds to the first.
//   _Wave                 the animation speed of every mode.
//   _Flicker              0 steady; up to 1 the light stutters, to darkness at 1, about twelve times a second.
//   _Spec                 rgb: the classic specular colour, w: its power (0 for none): a sharp highlight of the
//                         sun, and of the fill light at half strength, with the sun's shadow.
//   _Strength             scales everything the layer adds; the item glow sets it by the upgrade's grade.
//   _Cull                 the faces culled: 0 none, 1 front, 2 back.
//   _ZqFade               the same dithered fade as the part below, so that both leave together (under the
//                         renderer's keyword _ZQ_DITHER).
// Added over the part, it fades into the fog like the part does.

#pragma shader ZQ/CharacterLayer
#pragma queue 2950
#pragma keywords _ZQ_DITHER _ZQ_ALPHACLIP
#pragma property texture _BaseMap white
#pragma property float _Cutoff 0
#pragma property texture _Env black
#pragma property float _EnvMode 0
#pragma property texture _Tex2 black
#pragma property float _Tex2Mode 0
#pragma property float _Wave 0
#pragma property float _Flicker 0
#pragma property vector _Spec 0 0 0 0
#pragma property float _Strength 1
#pragma property float _ZqFade 0
#pragma property float _Cull 2
#pragma property float _SrcBlend 1
#pragma property float _DstBlend 1
#pragma property float _ZWrite 0

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/PlainVertex.glsl"
#include "Engine/Render/Shaders/Lighting.glsl"
#include "View/Characters/Shaders/CharacterCommon.glsl"

#ifdef FRAGMENT

vec2 Turned(vec2 uv, float angle) {
    float c = cos(angle);
    float s = sin(angle);
    return vec2(c * uv.x - s * uv.y, s * uv.x + c * uv.y);
}

// One texture of the layer in its mode; `viewNormal` is the normal in view space.
vec3 LayerTexture(sampler2D tex, float mode, vec3 viewNormal, float time) {
    int m = int(mode + 0.5);
    if (m == 1) return texture(tex, vUv).rgb * (0.7 + 0.3 * sin(time * _Wave * 6.2831853));
    if (m == 3) return texture(tex, vUv + vec2(0.6, 1.0) * _Wave * time).rgb;
    if (m == 2 || m == 4) {
        vec2 sphere = Turned(viewNormal.xy * 0.5, time * _Wave * 0.5) + 0.5;
        if (m == 4) sphere += 0.035 * vec2(sin(vPosition.y * 9.0 + time * _Wave * 5.0), cos(vPosition.x * 9.0 - time * _Wave * 4.0));
        return texture(tex, sphere).rgb;
    }
    return vec3(0.0);
}

float Stutter(float time) {
    float step = floor(time * 12.0);
    float noise = fract(sin(step * 12.9898) * 43758.5453);
    return 1.0 - clamp(_Flicker, 0.0, 1.0) * noise;
}

void main() {
    DitherFade(_ZqFade);
    vec4 base = texture(_BaseMap, vUv);
#ifdef _ZQ_ALPHACLIP
    if (_Cutoff > 0.0 && base.a < _Cutoff) discard;
#endif

    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 viewNormal = normalize(mat3(uWorldToView) * normal);
    float time = uTime.x;
    vec3 tint = mix(vec3(1.0), base.rgb, 0.35);
    vec3 light = LayerTexture(_Env, _EnvMode, viewNormal, time) + LayerTexture(_Tex2, _Tex2Mode, viewNormal, time);
    light *= tint;

    if (_Spec.w > 0.0) {
        vec3 toCamera = DirectionToCamera(vPosition);
        float sunHalf = max(dot(normal, normalize(uSunDirection.xyz + toCamera)), 0.0);
        float fillHalf = max(dot(normal, normalize(uFillDirection.xyz + toCamera)), 0.0);
        float shadow = SunShadow(vPosition, normal);
        float sunSide = step(0.0, dot(normal, uSunDirection.xyz));
        light += _Spec.rgb * (uSunColor.rgb * shadow * sunSide * pow(sunHalf, _Spec.w) +
                              uFillColor.rgb * 0.5 * pow(fillHalf, _Spec.w));
    }

    light *= max(_Strength, 0.0) * Stutter(time) * (1.0 - FogAmount(vPosition));
    outColor = vec4(max(light, vec3(0.0)), 1.0);
}

#endif
