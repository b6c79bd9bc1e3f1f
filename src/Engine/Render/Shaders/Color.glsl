// Colour conversions.

float Luminance(vec3 color) {
    return dot(color, vec3(0.2126, 0.7152, 0.0722));
}

float MaxChannel(vec3 color) {
    return max(color.r, max(color.g, color.b));
}

vec3 SrgbToLinear(vec3 color) {
    return mix(color / 12.92, pow((color + 0.055) / 1.055, vec3(2.4)), greaterThan(color, vec3(0.04045)));
}

vec3 LinearToSrgb(vec3 color) {
    return mix(color * 12.92, 1.055 * pow(color, vec3(1.0 / 2.4)) - 0.055, greaterThan(color, vec3(0.0031308)));
}

// One pixel that is not a number would spread over the screen through bloom and history.
vec3 Sanitized(vec3 color) {
    return mix(vec3(0.0), min(color, 65000.0), greaterThan(color, vec3(0.0)));
}
