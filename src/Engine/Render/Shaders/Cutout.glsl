// What the engine's own materials do with their alpha: cut, blend or ignore it.

#pragma keywords _ALPHATEST_ON _SURFACE_TYPE_TRANSPARENT
#pragma property float _SrcBlend 1
#pragma property float _DstBlend 0
#pragma property float _ZWrite 1
#pragma property float _Cull 2

#ifdef FRAGMENT

float SurfaceAlpha(float alpha, float cutoff) {
#ifdef _ALPHATEST_ON
    if (alpha < cutoff) discard;
#endif
#ifdef _SURFACE_TYPE_TRANSPARENT
    return alpha;
#else
    return 1.0;
#endif
}

#endif
