// What the map's shaders share: the time of day, the lightmap's light and the sun's shadow on it.
//
// Globals set by the environment (unset globals read as zero, which is full day):
//   _ZqNight     x: 0 in full day up to 1 at night; the lightmap's light falls and turns blue as it grows.
//                y: the sunset glow, 0 to 1; the sunlit parts warm towards amber while the sun is low.
//   _ZqDayLight  rgb: the tint of the daylight, which colours lightmapped ground at dawn and dusk; unset is white.
//   _ZqShadowStrength  how much of the light the sun's shadow takes on lightmapped ground, 0 to 1, and never more
//                than the sun's own strength (which fades at dusk): the baked light holds the static shadows already,
//                so what moves over it casts a softer one in the Improved look (0.5) than in the others (0.75);
//                unset is the sun's own.
//   _ZqShadowTint rgb: what the sun's shadow leaves of the light on sunlit ground: a darkened copy of the sky's
//                hue, so that shadows turn blue under a clear sky and grey under fog; unset is a plain 45 %.

#include "Engine/Render/Shaders/Lighting.glsl"
#include "View/Map/Shaders/Noise.glsl"

//   _ZqSnow      x: 1 in winter in the Improved look, where the environment also turns the keyword _ZQ_SNOW on
//                (declared by the shaders that lay snow; without it they are built without any of it). Snow
//                settles on what faces the sky, thicker on flat ground, in drifts that follow the height noise
//                of _ZqNoiseTex (alpha, see Noise.glsl). The snow has a grain and a crust of its own,
//                from the normals (red, green) and the height noise of _ZqNoiseTex at three sizes, and the main light
//                (the sun by day, the moon by night) rakes across it, so that the ground's slopes and the snow's
//                ripples both show.
//                The ground's own pattern shows through where the cover is thin (the gaps of paving, dark
//                stones), and the snow's highlights roll off before white, so that sunlit snow keeps its grain.
//   _ZqSnowOccl  the height of the highest opaque cover above each 1.2 m cell around the camera, over the square
//   _ZqSnowOcclRect (x0, z0, size, on); a surface more than about half a metre below its cover (under a roof, a
//                bridge, a balcony) takes no snow. Outside the square, or while it is off, everything is open sky.
//   _ZQ_PLAIN_DETAIL  (a keyword, which the graphics options turn on at Low) plainer snow: the broad drifts are
//                read alone and stand for the crust too, and the snow has no grain of its own; two reads of the
//                noise fewer on every pixel that may take snow.

uniform vec4 _ZqNight;
uniform vec4 _ZqDayLight;
uniform vec4 _ZqShadowTint;
uniform float _ZqShadowStrength;
uniform vec4 _ZqSnow;
uniform sampler2D _ZqNoiseTex;
uniform sampler2D _ZqSnowOccl;
uniform vec4 _ZqSnowOcclRect;

#ifdef FRAGMENT

// The light that the baked lightmap stands for, under the time of day, with what the sun's shadow leaves of it
// kept apart: the light is `open` times `shadowed`. Baked light already holds the static shadows; on the placed
// objects that take the sun's shadow, its map adds those of what moves (characters, ships) and of one another.
vec3 BakedLightOpen(vec3 lightmap, float scale, vec3 position, vec3 normal, out vec3 shadowed) {
    vec3 light = lightmap * scale;
    float sunlit = clamp(dot(light, vec3(0.3333)) - 0.35, 0.0, 1.0);
    float strength = _ZqShadowStrength > 0.0 ? min(_ZqShadowStrength, uShadow.x) : uShadow.x;
    float shadow = mix(1.0, SunVisibility(position, normal), strength);
    vec3 shade = dot(_ZqShadowTint.rgb, vec3(1.0)) > 0.0 ? clamp(_ZqShadowTint.rgb, 0.0, 1.0) : vec3(0.45);
    shadowed = mix(vec3(1.0), mix(shade, vec3(1.0), shadow), sunlit);
    vec3 tint = dot(_ZqDayLight.rgb, vec3(1.0)) > 0.0 ? _ZqDayLight.rgb : vec3(1.0);
    light *= mix(vec3(1.0), tint, sunlit);
    light *= mix(vec3(1.0), vec3(1.18, 0.9, 0.72), clamp(_ZqNight.y, 0.0, 1.0) * (0.25 + 0.5 * sunlit));
    float night = clamp(_ZqNight.x, 0.0, 1.0);
    return light * mix(vec3(1.0), vec3(0.16, 0.2, 0.34), night);
}

vec3 BakedLight(vec3 lightmap, float scale, vec3 position, vec3 normal) {
    vec3 shadowed;
    vec3 open = BakedLightOpen(lightmap, scale, position, normal, shadowed);
    return open * shadowed;
}

// 1 where the sky is open above a point, falling to 0 under solid cover.
float OpenSky(vec3 position) {
    if (_ZqSnowOcclRect.w < 0.5 || _ZqSnowOcclRect.z <= 0.0) return 1.0;
    vec2 uv = (position.xz - _ZqSnowOcclRect.xy) / _ZqSnowOcclRect.z;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return 1.0;
    float cover = texture(_ZqSnowOccl, uv).r;
    // The map holds the top of the cover itself, so the roof is open sky and what lies below it is not.
    return 1.0 - smoothstep(0.3, 0.7, cover - position.y);
}

// The noise that the snow reads at a point: broad drifts (some 14 m across) and a crust (some 3 m), read once
// and shared by its cover and its colour.
struct SnowNoise {
    vec4 broad;
    vec4 crust;
};

// How much snow lies on a surface of this colour, from 0 (bare) to a little under 1, and the noise read for it.
float SnowCover(vec3 color, vec3 normal, vec3 position, out SnowNoise noise) {
    noise = SnowNoise(vec4(0.0), vec4(0.0));
#ifndef _ZQ_SNOW
    return 0.0;
#else
    // What does not face the sky takes no snow, so it reads neither the cover above it nor the noise.
    float up = smoothstep(0.62, 0.93, normal.y);
    float snow = clamp(_ZqSnow.x, 0.0, 1.0);
    if (snow * up <= 0.0) return 0.0;
    snow *= OpenSky(position);
    if (snow <= 0.0) return 0.0;
    noise.broad = texture(_ZqNoiseTex, position.xz * 0.07);
#ifdef _ZQ_PLAIN_DETAIL
    // The plain snow reads the broad drifts alone and lets them stand for the crust as well.
    noise.crust = noise.broad;
#else
    noise.crust = texture(_ZqNoiseTex, position.xz * 0.31);
#endif
    float drift = NoiseHeight(noise.broad) * 0.6 + NoiseHeight(noise.crust) * 0.4;
    // Snow lies thinner in the dark of the ground's pattern, so the joints of paving and the darker stones show.
    float ground = dot(color, vec3(0.3, 0.59, 0.11));
    float bare = clamp((0.42 - ground) * 0.9, -0.15, 0.3);
    return snow * up * 0.94 * smoothstep(0.2, 0.55, drift * 0.6 + up * 0.5 - bare);
#endif
}

// The snow's own colour at a point, before the light: a slightly blue white with a grain, raked by the main light
// over its crust and over the slope of the ground beneath it.
vec3 SnowColor(vec3 normal, vec3 position, SnowNoise noise) {
#ifdef _ZQ_PLAIN_DETAIL
    // Without a grain of its own: mid grey leaves the relief and the specks to the drifts.
    const vec4 grain = vec4(0.5);
#else
    vec4 grain = texture(_ZqNoiseTex, mat2(0.28, 0.96, -0.96, 0.28) * position.xz * 0.61 + vec2(0.53, 0.71));
#endif
    // The noise's normals all face up, so its blue is bright; without it (a black picture) the snow lies smooth and
    // plain.
    float textured = step(0.5, noise.broad.b);
    vec2 slope = ((noise.broad.rg - 0.5) * 0.8 + (noise.crust.rg - 0.5) * 1.2 + (grain.rg - 0.5) * 0.7) * textured;
    vec3 bent = normalize(normal + vec3(slope.x, 0.0, slope.y));
    // Relative to flat ground, whose light the lightmap already holds: what faces the light is brighter, what
    // turns away darker, the more so the lower the light stands. Under the moon, whose light is all there is to
    // see by, the relief counts for more.
    vec3 toLight = normalize(uSunDirection.xyz);
    float height = max(toLight.y, 0.25);
    float raked = clamp(max(dot(bent, toLight), 0.0) / height, 0.0, 2.2);
    float relief = 0.45 + 0.6 * clamp(_ZqNight.x, 0.0, 1.0);
    float shade = 1.0 + (raked - 1.0) * relief;
    float speck = mix(0.96, 0.86 + 0.2 * NoiseHeight(grain) + 0.14 * (NoiseHeight(noise.crust) - 0.5), textured);
    return vec3(0.63, 0.66, 0.72) * clamp(shade, 0.3, 1.8) * speck;
}

// What the sun's shadow leaves of the light on snow: snow lives on the sun's light more than the ground does, so
// its shadows fall deeper.
vec3 SnowShadow(vec3 shadowed, float cover) {
    return pow(shadowed, vec3(1.0 + cover));
}

// Lit snow keeps its grain in full sun: what is brighter than a bright grey rolls off towards white instead of
// running into it. Lit colour in, lit colour out; surfaces without snow are left as they are. The sun's shadow
// falls after it (SnowShadow), so that the shadows of characters keep their depth on the snow.
vec3 SnowHighlights(vec3 lit, float cover) {
    if (cover <= 0.0) return lit;
    const float knee = 0.45;
    const float top = 0.95;
    vec3 over = max(lit - knee, 0.0);
    vec3 soft = min(lit, vec3(knee)) + over / (1.0 + over / (top - knee));
    return mix(lit, soft, cover);
}

// The light of a surface without a lightmap: sun, sky and lamps, with the sun's shadow.
vec3 LiveLight(vec3 position, vec3 normal) {
    return DiffuseLight(position, normal);
}

#endif
