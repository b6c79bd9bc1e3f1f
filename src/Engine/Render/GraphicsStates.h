#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Render/Material.h"

namespace zq {

/// One way of drawing: a variant of a shader in a render state. A driver prepares each the first time that it is
/// drawn, which may take long enough to show, so a run can trace the ways it uses and a later one prepare them early.
/// Keywords are kept by name, so that a saved list outlives changes to the shader's list of keywords.
struct GraphicsState {
    std::string Shader;
    /// Sorted.
    std::vector<std::string> Keywords;
    bool ShadowPass = false;
    bool Skinned = false;
    bool Instanced = false;
    RenderState State;

    static GraphicsState Of(const zq::Shader& shader, ShaderVariant variant, RenderState state);
    /// One line of text, as `GraphicsStateList` saves it.
    std::string Line() const;

    bool operator==(const GraphicsState&) const = default;
};

/// Ways of drawing without repeats, in the order of adding. The graphics trace into one while it is set, and it saves
/// as text, one way a line. Main thread only while the graphics hold it.
class GraphicsStateList {
public:
    /// False when the list has it already.
    bool Add(const GraphicsState& state);
    std::span<const GraphicsState> All() const { return _states; }
    size_t Count() const { return _states.size(); }

    std::string Save() const;
    /// Lines that cannot be read, such as those of a later version, are counted in `skipped` and left out.
    static GraphicsStateList Load(std::string_view text, size_t* skipped = nullptr);

private:
    std::vector<GraphicsState> _states;
    std::set<std::string, std::less<>> _lines;
};

}  // namespace zq
