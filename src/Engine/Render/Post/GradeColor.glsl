// The grading of one pixel, from linear to sRGB: bloom, colour adjustments, tone mapping and gamma, each under its
// keyword. A shader that includes it declares the keywords BLOOM COLORS TONE_MAP GAMMA and sets the uniforms below.

#ifdef FRAGMENT

uniform sampler2D _Bloom;  // the glow, sampled at the pixel
uniform vec4 _Gain;   // for each kind of cone, with the exposure; bloom intensity
uniform vec3 _Curve;  // contrast, saturation, gamma exponent

const float MiddleGrey = 0.18;
// Linear sRGB to cone responses (CAT02) and back, column by column.
const mat3 ToCones = mat3(0.390405, 0.070842, 0.023108, 0.549941, 0.963172, 0.128021, 0.008926, 0.001358, 0.936245);
const mat3 FromCones = mat3(2.858470, -0.210182, -0.041812, -1.628790, 1.158200, -0.118169, -0.024891, 0.000324, 1.068670);

vec3 Adjusted(vec3 color) {
    color = max(FromCones * (ToCones * color * _Gain.rgb), 1e-6);
    color = MiddleGrey * pow(color / MiddleGrey, vec3(_Curve.x));
    return max(mix(vec3(Luminance(color)), color, _Curve.y), 0.0);
}

// Hable's filmic curve, with constants that leave hue and middle tones nearly alone.
vec3 Filmic(vec3 x) {
    const float A = 0.2, B = 0.29, C = 0.24, D = 0.272, E = 0.02, F = 0.3;
    return (x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F) - E / F;
}

vec3 ToneMapped(vec3 color) {
    vec3 whiteScale = 1.0 / Filmic(vec3(5.3));
    return Filmic(color * whiteScale) * whiteScale;
}

// A linear colour, its invalid values removed, in sRGB.
vec3 Graded(vec3 color, vec2 uv) {
#ifdef BLOOM
    color += textureLod(_Bloom, uv, 0.0).rgb * _Gain.w;
#endif
#ifdef COLORS
    color = Adjusted(color);
#endif
#ifdef TONE_MAP
    color = ToneMapped(color);
#endif
    color = clamp(color, 0.0, 1.0);
#ifdef GAMMA
    color = pow(max(color, 1e-8), vec3(_Curve.z));
#endif
    return LinearToSrgb(color);
}

#endif
