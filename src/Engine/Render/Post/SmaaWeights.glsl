// SMAA, step 2: follows each edge to its ends, rebuilds the line that it stands for, and measures how much of the two
// pixels the line cuts off. The areas are computed, not looked up. Red: what this pixel takes from the one below;
// green: what that one takes from this. Blue and alpha: the same with the pixel on the left.

#pragma shader Post/SmaaWeights

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Edges;

// As far as the technique searches at its high quality, which the cameras ask for.
const int LongestSearch = 16;
// How much of its blend the end of a real corner keeps.
const float CornerRounding = 0.25;

// x: an edge in the direction followed; y: one that crosses it, at the pixel's near side.
vec2 EdgesAt(ivec2 pixel, ivec2 along) {
    vec2 edges = Fetch(_Edges, pixel).rg;
    return along.x == 1 ? edges.gr : edges.rg;
}

// Walks to the end of an edge. x: the pixels passed; y: the line's height there, positive on the pixel's own side.
// A software renderer works out everything inside the loop at every step, so each step reads only the two texels
// that decide whether the walk goes on: the end's corner is read once, after the loop.
vec2 Search(ivec2 pixel, ivec2 along, int direction) {
    ivec2 across = -along.yx;
    // Walking backwards, the border lies on the pixel last passed, whose edges the step before has read.
    vec2 passedEdges = EdgesAt(pixel, along);
    float own = 0.0;
    float other = 0.0;
    int passed = 0;
    for (; passed < LongestSearch; ++passed) {
        ivec2 next = pixel + along * direction * (passed + 1);
        ivec2 border = direction > 0 ? next : next + along;
        vec2 nextEdges = EdgesAt(next, along);
        own = direction > 0 ? nextEdges.y : passedEdges.y;
        other = EdgesAt(border + across, along).y;
        if (own + other > 0.5 || nextEdges.x < 0.5) break;
        passedEdges = nextEdges;
    }
    if (passed == LongestSearch) return vec2(LongestSearch, 0.0);
    ivec2 border = pixel + along * direction * (passed + 1) + (direction > 0 ? ivec2(0) : along);
    ivec2 side = own > other ? -across : 2 * across;
    bool isCorner = passed > 0 && EdgesAt(border + side, along).y > 0.5;
    return vec2(passed, (own - other) * (isCorner ? 0.5 * CornerRounding : 0.5));
}

// The line falls from an end's height to 0 in the middle of the edge. This is its area over one pixel.
float Area(vec2 end, float middle) {
    vec2 span = min(vec2(end.x, end.x + 1.0), middle);
    return end.y * (span.y - span.x) * (1.0 - (span.x + span.y) / (2.0 * middle));
}

vec2 Weights(ivec2 pixel, ivec2 along) {
    vec2 back = Search(pixel, along, -1);
    vec2 ahead = Search(pixel, along, 1);
    float middle = (back.x + ahead.x + 1.0) / 2.0;
    vec2 areas = vec2(Area(back, middle), Area(ahead, middle));
    return vec2(dot(max(areas, 0.0), vec2(1.0)), dot(max(-areas, 0.0), vec2(1.0)));
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec2 edges = Fetch(_Edges, pixel).rg;
    // As in step 1: most pixels are on no edge, and the cleared target holds their weights already.
    if (edges == vec2(0.0)) discard;
    outColor = vec4(0.0);
    if (edges.g > 0.5) outColor.rg = Weights(pixel, ivec2(1, 0));
    if (edges.r > 0.5) outColor.ba = Weights(pixel, ivec2(0, 1));
}

#endif
