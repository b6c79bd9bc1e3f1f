// The distance of a cell of the obscurance, kept beside it in two eight-bit channels, so that the blur reads one texel
// a tap and converts no depth. It is stored as its logarithm: what the blur compares is the ratio of two distances,
// and a logarithm spends its sixteen bits evenly over every distance, about 3e-4 of it each step.

const float DepthLogSpan = 32.0;  // from 2^-16 to 2^16

vec2 PackedDepth(float distance) {
    float steps = clamp(log2(max(abs(distance), 1e-30)) / DepthLogSpan + 0.5, 0.0, 1.0) * 65535.0;
    float high = floor(steps / 256.0);
    return vec2(high, steps - high * 256.0) / 255.0;
}

// The logarithm of the distance in steps of 1/65535 of the span, from the two channels.
float DepthSteps(vec2 stored) {
    return dot(stored, vec2(255.0 * 256.0, 255.0));
}

// How far apart two distances are, as |other / here - 1|, from their steps. The ratio is 2^d = e^x, taken as the
// first terms of its series: they are exact to 1e-5 wherever the blur gives the other a weight.
float DepthRatioOff(float otherSteps, float hereSteps) {
    float x = (otherSteps - hereSteps) * (DepthLogSpan / 65535.0 * 0.69314718);
    return abs(x * (1.0 + x * (0.5 + x * (1.0 / 6.0))));
}
