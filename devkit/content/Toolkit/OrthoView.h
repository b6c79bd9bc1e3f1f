#pragma once

#include <vector>

#include "content/Toolkit/Grid.h"
#include "content/Toolkit/Image.h"
#include "content/Toolkit/Mesh.h"

namespace zq::content {

/// Draws painted meshes without perspective and remembers their depth: shadow maps, map pictures and icons.
class OrthoView {
public:
    /// What a view keeps of what it draws. A shadow map needs only the depth, which is half of the memory.
    enum class Keeps { PictureAndDepth, Depth };

    /// `view` leads to axes in which x runs right, y up and z towards the viewer; `window` is the part shown.
    OrthoView(const mat4& view, Area window, int width, int height, Keeps keeps = Keeps::PictureAndDepth);

    void Draw(const Mesh& mesh, const mat4& placement = mat4(1));

    /// What was drawn, simply lit, and transparent where nothing was; empty when the view keeps only depth.
    const Image& Picture() const { return _picture; }

    /// How much nearer to the viewer than `point` the drawn surface is, `aside` from it across the view.
    float Cover(vec3 point, vec2 aside = {}) const;

private:
    struct Corner {
        vec3 Position;
        vec3 Colour;
    };

    void Fill(const Corner& a, const Corner& b, const Corner& c);
    std::size_t Slot(glm::ivec2 pixel) const;

    mat4 _view;
    vec2 _pixelsPerUnit;
    mat4 _toPixels;
    glm::ivec2 _size;
    Image _picture;
    std::vector<float> _depth;
};

}  // namespace zq::content
