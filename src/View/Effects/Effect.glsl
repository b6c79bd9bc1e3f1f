// Spell effects, particles, glow rays and light pools on the ground: a texture, tinted, animated and blended as the
// effect data asks.
//
// On the material:
//   _MainTex     the effect's picture (white when it has none).
//   _SrcBlend, _DstBlend, _ZWrite, _ZTest
//                the render state of the effect's alpha type. Where the source factor ignores the alpha (One, Zero,
//                DstColor), the alpha is folded into the colour instead, so that such effects fade too: additive ones
//                towards black, the doubling ones (DstColor, SrcColor) towards grey 0.5, which leaves the scene as is.
//   _AlphaClip   1: pixels below half alpha are dropped, with the keyword _ZQ_ALPHACLIP, which compiles the cut in.
//   _FogToBlack  1: fog takes the effect towards black, not towards the fog colour, so that light added by an
//                additive effect fades away in the distance instead of painting the fog over the scene.
//   _Frames      a flip-book: the picture holds this many frames, row by row from its top left, in a grid as square as
//                the count allows (3 frames: 2 x 2, the last cell unused). 0 or 1: the whole picture.
//   _FrameRate   frames a second, counted from the effect's own clock _FxTime.
//   _Scroll      x, y: texture scroll in picture widths a second; z: turn of the picture about its centre, in radians
//                a second. Both run on _FxTime.
//   _UseVC       1: the mesh's vertex colours tint it too (the glow rays fade along their length this way).
// On the renderer or the draw:
//   _Color       tint and alpha, linear; the colour may exceed 1 for effects that are meant to glare.
//   _FxTime      seconds since the effect (or the particle) began; drives the flip-book, the scroll and the turn.
//   _Decal       0 a plain effect. On a ground grid, with the texture coordinates spanning the square: 1 a ring of light
//                with a crisp rim (full up to 0.455 of the half width, gone at 0.48); 2 a soft pool that falls off as
//                a cosine from the centre to _DecalPeak.
//   _DecalPeak   the radius, in texture coordinates, at which the pool of _Decal 2 has faded out.
//   _Soft        above 0: the effect fades out where it nears the opaque scene behind it, over this many metres, so
//                that particles do not cut hard lines into the ground.
//   _Boost       brightness factor of the effect level; 1 leaves the colour as it is.

#pragma shader ZQ/Effect
#pragma queue 3020
#pragma property texture _MainTex white
#pragma property color _Color 1 1 1 1
#pragma property float _SrcBlend 5
#pragma property float _DstBlend 1
#pragma property float _ZWrite 0
#pragma property float _ZTest 4
#pragma property float _Cull 0
#pragma property float _AlphaClip 0
#pragma keywords _ZQ_ALPHACLIP
#pragma property float _FogToBlack 1
#pragma property float _Frames 0
#pragma property float _FrameRate 0
#pragma property vector _Scroll 0 0 0 0
#pragma property float _UseVC 0
#pragma property float _FxTime 0
#pragma property float _Decal 0
#pragma property float _DecalPeak 0.5
#pragma property float _Soft 0
#pragma property float _Boost 1

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"
#include "Engine/Render/Shaders/SceneCopies.glsl"

VARYING vec2 vUv;
VARYING vec2 vGrid;
VARYING vec4 vColor;
VARYING vec3 vPosition;

#ifdef VERTEX

vec2 Turned(vec2 uv, float angle) {
    float c = cos(angle), s = sin(angle);
    vec2 centred = uv - 0.5;
    return vec2(c * centred.x - s * centred.y, s * centred.x + c * centred.y) + 0.5;
}

void main() {
    vPosition = WorldVertex().position;
    vGrid = aUv0;
    vUv = Turned(aUv0, _Scroll.z * _FxTime) + _Scroll.xy * _FxTime;
    vColor = _UseVC > 0.5 ? aColor * _Color : _Color;
    gl_Position = WorldToClip(vPosition);
}

#else

// The cell of the flip-book's current frame.
vec2 FlipBook(vec2 uv) {
    float frames = floor(_Frames + 0.5);
    if (frames < 2.0) return uv;
    float columns = ceil(sqrt(frames));
    float rows = ceil(frames / columns);
    float frame = mod(floor(_FxTime * _FrameRate), frames);
    vec2 cell = vec2(mod(frame, columns), rows - 1.0 - floor(frame / columns));
    return (fract(uv) + cell) / vec2(columns, rows);
}

float DecalMask(vec2 grid) {
    float r = length(grid - 0.5);
    if (_Decal > 1.5) return r < _DecalPeak ? 0.5 + 0.5 * cos(6.2831853 * r * (0.5 / max(_DecalPeak, 1e-3))) : 0.0;
    if (_Decal > 0.5) return clamp((0.48 - r) / (0.48 - 0.455), 0.0, 1.0);
    return 1.0;
}

void main() {
    vec4 color = texture(_MainTex, FlipBook(vUv)) * vColor;
    color.a *= DecalMask(vGrid);
    if (_Soft > 0.0) {
        float gap = SceneDepth(ScreenUv()) - ViewDepth(vPosition);
        color.a *= clamp(gap / _Soft, 0.0, 1.0);
    }
#ifdef _ZQ_ALPHACLIP
    // Only compiled in where it cuts: a software renderer pays for a `discard` at every pixel of the surface.
    if (_AlphaClip > 0.5 && color.a < 0.5) discard;
#endif
    color.rgb *= _Boost;
    float fog = FogAmount(vPosition);
    color.rgb = mix(color.rgb, _FogToBlack > 0.5 ? vec3(0.0) : uFogColor.rgb, fog);
    // Factors that do not read the source alpha get it in the colour.
    if (_SrcBlend < 0.5 || (_SrcBlend > 0.5 && _SrcBlend < 1.5)) color.rgb *= color.a;
    else if (_SrcBlend > 1.5 && _SrcBlend < 2.5) color.rgb = mix(vec3(0.5), color.rgb, color.a);
    outColor = color;
}

#endif
