// Colour conversions.

float Luminance(vec3 color) {
    return dot(color, vec3(0.2126, 0.7152, 0.0722));
}

float MaxChannel(vec3 color) {
    return max(color.r, max(color.g, color.b));
}

// Both conversions are fits, within half a step of eight bits of the exact curves: a software renderer takes a
// power as a logarithm and an exponential, several times the cost of a whole pass that only copies.
vec3 SrgbToLinear(vec3 color) {
    vec3 curve = color * (color * (color * 0.305306011 + 0.682171111) + 0.012522878);
    return mix(color / 12.92, curve, greaterThan(color, vec3(0.04045)));
}

vec3 LinearToSrgb(vec3 color) {
    vec3 root = sqrt(max(color, 0.0));
    vec3 fourth = sqrt(root);
    vec3 curve = 0.585122381 * root + 0.783140355 * fourth - 0.368262736 * sqrt(fourth);
    return mix(color * 12.92, curve, greaterThan(color, vec3(0.0031308)));
}

// One pixel that is not a number would spread over the screen through bloom and history.
vec3 Sanitized(vec3 color) {
    return mix(vec3(0.0), min(color, 65000.0), greaterThan(color, vec3(0.0)));
}
