// Temporal anti-aliasing and upscaling (Karis, 2014): each jittered picture adds a little to a history that follows
// the camera. Objects have no motion vectors; clamping the history to the colours nearby keeps them from trailing.

#pragma shader Post/Temporal
#pragma keywords PREPARED

#include "Engine/Render/Post/TemporalColor.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform sampler2D _Depth;
uniform sampler2D _History;
uniform vec3 _Jitter;        // in source pixels; 1 when there is a history
uniform mat4 _Reprojection;  // from this frame's clip space to the last one's
#ifdef PREPARED
uniform sampler2D _Prepared;  // Post/TemporalInputs of _Source and _Depth
#endif

// The share of a frame whose sample falls on the centre of the output pixel.
const float FrameShare = 0.16;

vec3 Decode(vec3 encoded) {
    vec3 color = max(mat3(1.0, 1.0, 1.0, 1.0, 0.0, -1.0, -1.0, 1.0, -1.0) * encoded, 0.0);
    return color / max(1.0 - MaxChannel(color), 1e-3);
}

// Catmull-Rom from five filtered taps; a plain one would blur the history a little more every frame.
vec3 SharpHistory(vec2 uv) {
    vec2 size = vec2(textureSize(_History, 0));
    vec2 center = floor(uv * size - 0.5) + 0.5;
    vec2 t = uv * size - center;
    vec2 w0 = t * (-0.5 + t * (1.0 - 0.5 * t));
    vec2 w2 = t * (0.5 + t * (2.0 - 1.5 * t));
    vec2 w3 = t * t * (0.5 * t - 0.5);
    vec2 w12 = 1.0 - w0 - w3;
    vec2 low = (center - 1.0) / size;
    vec2 middle = (center + w2 / w12) / size;
    vec2 high = (center + 2.0) / size;
    vec4 sum = vec4(textureLod(_History, middle, 0.0).rgb, 1.0) * w12.x * w12.y +
               vec4(textureLod(_History, vec2(low.x, middle.y), 0.0).rgb, 1.0) * w0.x * w12.y +
               vec4(textureLod(_History, vec2(high.x, middle.y), 0.0).rgb, 1.0) * w3.x * w12.y +
               vec4(textureLod(_History, vec2(middle.x, low.y), 0.0).rgb, 1.0) * w12.x * w0.y +
               vec4(textureLod(_History, vec2(middle.x, high.y), 0.0).rgb, 1.0) * w12.x * w3.y;
    return sum.rgb / sum.a;
}

// A Gaussian fit to the Blackman-Harris window, along one axis: the window of an offset is the product of its two
// axes', so that nine taps need six exponentials and not nine.
vec3 Window(vec3 offsets) {
    return exp(-2.29 * offsets * offsets);
}

void main() {
    vec2 sourceSize = vec2(textureSize(_Source, 0));
    vec2 enlargement = vec2(textureSize(_History, 0)) / sourceSize;
    vec2 spot = vUv * sourceSize + _Jitter.xy;
    ivec2 nearest = ivec2(spot);

    vec4 wide = vec4(0.0);
    vec4 narrow = vec4(0.0);
    vec3 least = vec3(1.0);
    vec3 most = vec3(-1.0);
    float depth = 1.0;
    float alpha = 1.0;
    // The offsets of the three columns and the three rows from the sample's spot.
    vec2 middle = vec2(nearest) + 0.5 - spot;
    vec3 wideX = Window(middle.x + vec3(-1.0, 0.0, 1.0));
    vec3 wideY = Window(middle.y + vec3(-1.0, 0.0, 1.0));
    vec3 narrowX = Window((middle.x + vec3(-1.0, 0.0, 1.0)) * enlargement.x);
    vec3 narrowY = Window((middle.y + vec3(-1.0, 0.0, 1.0)) * enlargement.y);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 pixel = nearest + ivec2(x, y);
#ifdef PREPARED
            vec4 prepared = Fetch(_Prepared, pixel + 1);
            if (x == 0 && y == 0) depth = prepared.a;
            vec4 color = vec4(prepared.rgb, 1.0);
#else
            vec4 texel = Fetch(_Source, pixel);
            if (x == 0 && y == 0) alpha = texel.a;
            vec4 color = vec4(Encode(texel.rgb), 1.0);
            depth = min(depth, Fetch(_Depth, pixel).r);
#endif
            wide += color * (wideX[x + 1] * wideY[y + 1]);
            narrow += color * (narrowX[x + 1] * narrowY[y + 1]);
            least = min(least, color.rgb);
            most = max(most, color.rgb);
        }
    }
#ifdef PREPARED
    alpha = Fetch(_Source, nearest).a;
#endif

    vec4 before = _Reprojection * vec4(vec3(vUv, depth) * 2.0 - 1.0, 1.0);
    vec2 historyUv = before.xy / before.w * 0.5 + 0.5;
    vec3 result = wide.rgb / wide.a;
    if (_Jitter.z > 0.5 && before.w > 0.0 && historyUv == clamp(historyUv, 0.0, 1.0)) {
        vec3 history = clamp(Encode(SharpHistory(historyUv)), least, most);
        result = history + (narrow.rgb - history * narrow.a) * FrameShare / max(narrow.a, 1.5);
    }
    outColor = vec4(Decode(result), alpha);
}

#endif
