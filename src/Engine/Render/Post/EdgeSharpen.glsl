// The sharpening that the edge-adaptive enlargement applies at the source's size, where each texel is sharpened once
// from its four neighbours.

#ifdef FRAGMENT

float Luma(vec3 color) {
    return color.g + 0.5 * (color.r + color.b);
}

const float StrongestLobe = 0.1875;
// Gentler than over the output, whose pixels are smaller than a texel of the source: this looks as the sharpening of
// the enlarged picture did.
const float SharpenAmount = 0.7;

// Contrast-adaptive sharpening (Lottes, 2021): as strong at a texel as it can be without clipping.
vec3 Sharpened(vec3 center, vec3 left, vec3 right, vec3 below, vec3 above) {
    vec3 least = min(min(left, right), min(below, above));
    vec3 most = max(max(left, right), max(below, above));
    vec3 roomBelow = (min(least, center) + 1e-4) / (4.0 * most + 1e-4);
    vec3 roomAbove = (1.0 - max(most, center) + 1e-4) / (4.0 * (1.0 - least) + 1e-4);
    float lobe = max(MaxChannel(-min(roomBelow, roomAbove)), -StrongestLobe) * SharpenAmount;
    return (center + lobe * (left + right + below + above)) / (1.0 + 4.0 * lobe);
}

#endif
