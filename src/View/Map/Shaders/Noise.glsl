// The environment's noise picture _ZqNoiseTex is the water's tile: the wave normal in red, green and blue, and the
// height noise of the finer ripples in alpha. That height keeps to about 0.34 to 0.63; this spreads it
// over 0 to 1, with the spread of an even noise, for the shaders that shape things by it (foam, clouds, snow drifts).

#ifndef ZQ_NOISE_GLSL
#define ZQ_NOISE_GLSL

float NoiseHeight(vec4 texel) {
    return clamp(texel.a * 6.0 - 2.5, 0.0, 1.0);
}

#endif
