// The map's classic surface of up to seven blended texture layers over a lightmap.
//
// Textures: _BaseMap is layer 0, _Tex1 to _Tex6 the layers above it; _LightMap the baked light (second UV set)
// times _LightmapScale; _DetailMap a fine texture tiled _Detail times across a layer-0 tile, that brightens and
// darkens around middle grey up close and fades with distance.
//
// _Mode   0: layers are painted over each other in order, each by its blend type.
//         1: bump form: layer 1 is a moving ripple that bends the look-up of layer 0 (water, lava), and adds a
//            glint of the sun where the ripples face it.
//         2: splat form: layers 1 to 4 are painted over layer 0 by the red, green, blue and alpha of the vertex
//            colour.
// _LayerCount  how many layers take part. _Composite 1: the layers make one premultiplied colour, blended over
//         what lies behind by the converter's render state.
// _Lit    0: the layers show their own colour (unlit, still dimmed at night); 1: lit by the lightmap; 2: lit
//         live by sun, sky and lamps. The sun's shadow falls on 1 and 2.
// _UseVC  1: the vertex colour tints the result (not in the splat form, where it weighs the layers).
// _Gradient  x: brightening towards the top of the texture and darkening towards its bottom (per 1);
//         y: the same across u. Both are shading that the classic maps painted over walls and cliffs.
//
// Per layer i (vectors _LAi, _LBi, _LCi, _LDi):
//   _LA  x: blend type (0 replace by alpha, 1/4/7/9/12/13/15 alpha blend, 2/14 soft light, 3 add, 5 add by colour,
//           6 inverse alpha, 8 screen, 10 modulate twice, 11 darken by colour); y: layer opacity;
//           z: the classic flag word (unused here beyond what the converter unpacked); w: frames of a flip-book
//           laid out in a row across the texture, played at eight frames a second (0 or 1 for none).
//   _LB  x, y: scroll in texture widths per second along u and v; z: turns per second about the tile centre;
//           w: the layer's tiling (0 reads as 1).
//   _LC  x, y: stretch of the tile along u and v; z: the period in seconds of a wobble, w: its size in texture
//           widths (z 0: none).
//   _LD  x: glow, the share of the layer that ignores the light; y, z: the window of the texture's alpha, from
//           0 to 255, that is stretched over the whole of transparent to opaque (0 and 255 keep it as it is; a
//           narrow window gives hard edges to soft masks); w: 1 when the layer keeps the first layer's colour.

// The converter also sets keywords that follow from these values, so that a surface pays only for what it uses:
// _ZQ_MULTI (mode 0 with more than one layer), _ZQ_BUMP, _ZQ_SPLAT, _ZQ_MOVING (layer 0 moves), _ZQ_DETAIL,
// _ZQ_LIVE (_Lit 2), _ZQ_UNLIT (_Lit 0) and _ZQ_MANY_LAYERS (more than three layers: without it only layers 1 and
// 2 are compiled above the first). The environment turns _ZQ_SNOW on in winter, and the renderer SUN_SHADOWS
// where the sun's shadow map reaches. The graphics options turn _ZQ_PLAIN_DETAIL on at Low, which leaves the detail
// map out and lays the plainer snow of MapLight.glsl.

#pragma shader ZQ/Layered
#pragma shadows
#pragma keywords _ZQ_MULTI _ZQ_BUMP _ZQ_SPLAT _ZQ_MOVING _ZQ_DETAIL _ZQ_LIVE _ZQ_UNLIT _ZQ_SNOW _ZQ_PLAIN_DETAIL _ZQ_MANY_LAYERS
#pragma property texture _BaseMap white
#pragma property texture _Tex1 white
#pragma property texture _Tex2 white
#pragma property texture _Tex3 white
#pragma property texture _Tex4 white
#pragma property texture _Tex5 white
#pragma property texture _Tex6 white
#pragma property texture _LightMap white
#pragma property float _LightmapScale 2
#pragma property texture _DetailMap grey
#pragma property float _Detail 0
#pragma property float _Mode 0
#pragma property float _LayerCount 1
#pragma property float _Composite 0
#pragma property float _Lit 1
#pragma property float _UseVC 0
#pragma property vector _Gradient 0 0 0 0
#pragma property float _Cutoff 0.5
#pragma property vector _LA0 0 0 0 0
#pragma property vector _LB0 0 0 0 0
#pragma property vector _LC0 0 0 0 0
#pragma property vector _LD0 0 0 0 0
#pragma property vector _LA1 0 0 0 0
#pragma property vector _LB1 0 0 0 0
#pragma property vector _LC1 0 0 0 0
#pragma property vector _LD1 0 0 0 0
#pragma property vector _LA2 0 0 0 0
#pragma property vector _LB2 0 0 0 0
#pragma property vector _LC2 0 0 0 0
#pragma property vector _LD2 0 0 0 0
#pragma property vector _LA3 0 0 0 0
#pragma property vector _LB3 0 0 0 0
#pragma property vector _LC3 0 0 0 0
#pragma property vector _LD3 0 0 0 0
#pragma property vector _LA4 0 0 0 0
#pragma property vector _LB4 0 0 0 0
#pragma property vector _LC4 0 0 0 0
#pragma property vector _LD4 0 0 0 0
#pragma property vector _LA5 0 0 0 0
#pragma property vector _LB5 0 0 0 0
#pragma property vector _LC5 0 0 0 0
#pragma property vector _LD5 0 0 0 0
#pragma property vector _LA6 0 0 0 0
#pragma property vector _LB6 0 0 0 0
#pragma property vector _LC6 0 0 0 0
#pragma property vector _LD6 0 0 0 0

#include "Engine/Render/Shaders/Cutout.glsl"
#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/PlainVertex.glsl"
#include "View/Map/Shaders/MapLight.glsl"

VARYING vec2 vLightUv;
VARYING vec4 vColor;

#ifdef VERTEX

void main() {
    PlainVertexStage();
    vLightUv = aUv1;
    vColor = aColor;
}

#else

vec4 LayerA(int i) {
    if (i == 0) return _LA0; if (i == 1) return _LA1; if (i == 2) return _LA2; if (i == 3) return _LA3; if (i == 4) return _LA4; if (i == 5) return _LA5; return _LA6;
}
vec4 LayerB(int i) {
    if (i == 0) return _LB0; if (i == 1) return _LB1; if (i == 2) return _LB2; if (i == 3) return _LB3; if (i == 4) return _LB4; if (i == 5) return _LB5; return _LB6;
}
vec4 LayerC(int i) {
    if (i == 0) return _LC0; if (i == 1) return _LC1; if (i == 2) return _LC2; if (i == 3) return _LC3; if (i == 4) return _LC4; if (i == 5) return _LC5; return _LC6;
}
vec4 LayerD(int i) {
    if (i == 0) return _LD0; if (i == 1) return _LD1; if (i == 2) return _LD2; if (i == 3) return _LD3; if (i == 4) return _LD4; if (i == 5) return _LD5; return _LD6;
}

// Where layer i looks up its texture at this moment.
vec2 LayerUv(int i, vec2 uv) {
    vec4 a = LayerA(i);
    vec4 b = LayerB(i);
    vec4 c = LayerC(i);
    float time = uTime.x;
    vec2 stretch = vec2(c.x == 0.0 ? 1.0 : c.x, c.y == 0.0 ? 1.0 : c.y);
    vec2 tile = uv * stretch * (b.w == 0.0 ? 1.0 : b.w);
    if (b.z != 0.0) {
        float angle = b.z * time * 6.2831853;
        vec2 centred = tile - 0.5;
        tile = vec2(cos(angle) * centred.x - sin(angle) * centred.y, sin(angle) * centred.x + cos(angle) * centred.y) + 0.5;
    }
    tile += b.xy * time;
    if (c.z > 0.0) tile += sin(time * 6.2831853 / c.z + tile.yx * 6.2831853) * c.w;
    if (a.w > 1.0) tile.x = (fract(tile.x) + floor(mod(time * 8.0, a.w))) / a.w;
    return tile;
}

vec4 SampleLayer(int i, vec2 uv) {
    if (i == 0) return texture(_BaseMap, uv);
    if (i == 1) return texture(_Tex1, uv);
    if (i == 2) return texture(_Tex2, uv);
    if (i == 3) return texture(_Tex3, uv);
    if (i == 4) return texture(_Tex4, uv);
    if (i == 5) return texture(_Tex5, uv);
    return texture(_Tex6, uv);
}

float LayerOpacity(int i) {
    return LayerA(i).y;
}

// A texture's alpha through the layer's window.
float LayerAlpha(int i, float alpha) {
    vec4 d = LayerD(i);
    return clamp((alpha * 255.0 - d.y) / max(d.z - d.y, 1.0), 0.0, 1.0);
}

vec3 Paint(vec3 under, vec4 layer, float type, float opacity) {
    float a = layer.a * opacity;
    int t = int(type + 0.5);
    if (t == 3) return under + layer.rgb * a;
    if (t == 2 || t == 14) return mix(under, under + layer.rgb * (1.0 - under), a);
    if (t == 5) return under * (1.0 - a) + layer.rgb * layer.rgb * opacity;
    if (t == 6) return mix(under, layer.rgb, (1.0 - layer.a) * opacity);
    if (t == 8) return mix(under, 1.0 - (1.0 - under) * (1.0 - layer.rgb), opacity);
    if (t == 10) return mix(under, under * layer.rgb * 2.0, opacity);
    if (t == 11) return mix(under, under * (1.0 - layer.rgb), opacity);
    return mix(under, layer.rgb, a);
}

void main() {
    int count = clamp(int(_LayerCount + 0.5), 1, 7);
    vec3 normal = normalize(vNormal);
#ifdef _ZQ_MOVING
    vec2 baseUv = LayerUv(0, vUv);
#else
    vec2 baseUv = vUv;
#endif
    float glint = 0.0;

#ifdef _ZQ_BUMP
    vec4 ripple = SampleLayer(1, LayerUv(1, vUv));
    vec2 bend = (ripple.rg - 0.5) * 0.08 * max(LayerOpacity(1), 0.25);
    baseUv += bend;
    vec3 toCamera = DirectionToCamera(vPosition);
    vec3 bent = normalize(vec3(bend.x * 6.0, 1.0, bend.y * 6.0));
    glint = pow(max(dot(reflect(-toCamera, bent), uSunDirection.xyz), 0.0), 48.0) * (1.0 - clamp(_ZqNight.x, 0.0, 1.0));
#endif
    vec4 base = texture(_BaseMap, baseUv);
    base.a = LayerAlpha(0, base.a);
    vec3 color = base.rgb;
    float alpha = base.a * LayerOpacity(0);
    float glow = LayerD(0).x * base.a;

// The layers above the first are written out one by one, each with its own texture: in a loop, a software renderer
// would sample all seven textures for every layer. It also pays for a layer that the count leaves out, so the
// layers past the third are compiled only for the surfaces that have them.
#if defined(_ZQ_SPLAT)
#define SPLAT_LAYER(i, weight)                                                              \
    if (count > i) {                                                                        \
        vec4 layer = SampleLayer(i, LayerUv(i, vUv));                                       \
        color = mix(color, layer.rgb, clamp(weight * LayerOpacity(i), 0.0, 1.0));           \
    }
    SPLAT_LAYER(1, vColor.r)
    SPLAT_LAYER(2, vColor.g)
#ifdef _ZQ_MANY_LAYERS
    SPLAT_LAYER(3, vColor.b)
    SPLAT_LAYER(4, vColor.a)
#endif
#elif defined(_ZQ_MULTI)
#define PAINT_LAYER(i)                                                                      \
    if (count > i) {                                                                        \
        vec4 layer = SampleLayer(i, LayerUv(i, vUv));                                       \
        layer.a = LayerAlpha(i, layer.a);                                                   \
        float opacity = LayerOpacity(i);                                                    \
        color = Paint(color, layer, LayerA(i).x, opacity);                                  \
        alpha = max(alpha, layer.a * opacity);                                              \
        glow = max(glow, LayerD(i).x * layer.a * opacity);                                  \
    }
    PAINT_LAYER(1)
    PAINT_LAYER(2)
#ifdef _ZQ_MANY_LAYERS
    PAINT_LAYER(3)
    PAINT_LAYER(4)
    PAINT_LAYER(5)
    PAINT_LAYER(6)
#endif
#endif
    alpha = SurfaceAlpha(clamp(alpha, 0.0, 1.0), _Cutoff);

#ifndef SHADOW_PASS
#if defined(_ZQ_DETAIL) && !defined(_ZQ_PLAIN_DETAIL)
    float near = 1.0 - clamp(ViewDepth(vPosition) / 60.0, 0.0, 1.0);
    color *= mix(1.0, texture(_DetailMap, vUv * _Detail).r * 2.0, near);
#endif
    color *= clamp(1.0 + _Gradient.x * (0.5 - fract(vUv.y)) * 2.0 + _Gradient.y * (fract(vUv.x) - 0.5) * 2.0, 0.0, 2.0);
#ifndef _ZQ_SPLAT
    if (_UseVC > 0.5) color *= vColor.rgb;
#endif

#ifndef _ZQ_BUMP
    SnowNoise noise;
    float snow = SnowCover(color, normal, vPosition, noise);
    if (snow > 0.0) color = mix(color, SnowColor(normal, vPosition, noise), snow);
#else
    float snow = 0.0;
#endif
    vec3 shadowed = vec3(1.0);
#if defined(_ZQ_UNLIT)
    vec3 light = mix(vec3(1.0), vec3(0.3, 0.34, 0.48), clamp(_ZqNight.x, 0.0, 1.0));
#elif defined(_ZQ_LIVE)
    vec3 light = LiveLight(vPosition, normal);
#else
    vec3 light = BakedLightOpen(texture(_LightMap, vLightUv).rgb, _LightmapScale, vPosition, normal, shadowed);
#endif
    vec3 lit = SnowHighlights(color * light, snow) * SnowShadow(shadowed, snow);
    vec3 shaded = mix(lit, color, clamp(glow, 0.0, 1.0)) + uSunColor.rgb * glint;
    shaded = ApplyFog(shaded, vPosition);
    if (_Composite > 0.5) shaded *= alpha;
    outColor = vec4(shaded, alpha);
#endif
}

#endif
