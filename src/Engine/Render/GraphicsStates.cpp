/*
 * Turns ways of drawing into lines of text and back, for a list without repeats. `Of` builds a
 * state from a shader and a variant's bits, `Line` writes it, and `Load` reads lines into `Add`.
 * The text of a line is also the identity by which `Add` knows a repeat, so the keywords have to
 * be sorted on both ways in.
 */
#include "Engine/Render/GraphicsStates.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "Base/Text.h"

namespace zq {
namespace {

// A line reads "Engine/Lit|shadow skinned|_ALPHATEST_ON|1 0 2 4 1": the shader, what the variant draws besides the
// plain surface, its keywords, and the blend factors, culling, depth test and depth writing by their numbers.
constexpr std::string_view Passes[] = {"shadow", "skinned", "instanced"};

// Counts on enums that number from 0 without gaps up to `last`: as a blend factor "10" is
// OneMinusSrcAlpha, while "11", "-1" and "x" give nothing.
template <class Enum>
std::optional<Enum> EnumOf(std::string_view word, Enum last) {
    const auto number = ParseInt<int>(word);
    if (!number || *number < 0 || *number > int(last)) return std::nullopt;
    return Enum(*number);
}

// "1 0 2 4 1" reads as One, Zero, Back, LessEqual and depth writing, which are the defaults of
// `RenderState`.
std::optional<RenderState> StateOf(std::string_view text) {
    const auto words = Split(text, " ", EmptyParts::Skip);
    if (words.size() != 5) return std::nullopt;
    const auto source = EnumOf(words[0], BlendFactor::OneMinusSrcAlpha);
    const auto destination = EnumOf(words[1], BlendFactor::OneMinusSrcAlpha);
    const auto cull = EnumOf(words[2], CullMode::Back);
    const auto depth = EnumOf(words[3], DepthTest::Always);
    if (!source || !destination || !cull || !depth || (words[4] != "0" && words[4] != "1")) return std::nullopt;
    return RenderState{*source, *destination, *cull, *depth, words[4] == "1"};
}

std::optional<GraphicsState> StateFromLine(std::string_view line) {
    // Empty fields must count: a plain variant without keywords is saved as "Engine/Lit|||1 0 2 4
    // 1", still four fields.
    const auto fields = Split(line, "|");
    if (fields.size() != 4 || Trim(fields[0]).empty()) return std::nullopt;
    GraphicsState state{.Shader = std::string(Trim(fields[0]))};
    for (const std::string_view pass : Split(fields[1], " ", EmptyParts::Skip)) {
        if (pass == Passes[0]) {
            state.ShadowPass = true;
        } else if (pass == Passes[1]) {
            state.Skinned = true;
        } else if (pass == Passes[2]) {
            state.Instanced = true;
        } else {
            // An unknown word refuses the whole line, since leaving it out would turn the line
            // into a different variant.
            return std::nullopt;
        }
    }
    for (const std::string_view keyword : Split(fields[2], " ", EmptyParts::Skip)) {
        state.Keywords.emplace_back(keyword);
    }
    // The text may list keywords in another order; unsorted, two equal states would pass as
    // different.
    std::ranges::sort(state.Keywords);
    const auto renderState = StateOf(fields[3]);
    if (!renderState) return std::nullopt;
    state.State = *renderState;
    return state;
}

}  // namespace

GraphicsState GraphicsState::Of(const zq::Shader& shader, ShaderVariant variant, RenderState state) {
    GraphicsState result{.Shader = shader.Name(),
                         .ShadowPass = variant.ShadowPass,
                         .Skinned = variant.Skinned,
                         .Instanced = variant.Instanced,
                         .State = state};
    const auto keywords = shader.Keywords();
    for (size_t i = 0; i < keywords.size(); ++i) {
        // Bit i stands for the shader's keyword i, so bits of 5 (binary 101) give the names of
        // keywords 0 and 2.
        if (variant.Keywords >> i & 1) result.Keywords.push_back(keywords[i].Name());
    }
    std::ranges::sort(result.Keywords);
    return result;
}

std::string GraphicsState::Line() const {
    std::vector<std::string_view> passes;
    if (ShadowPass) passes.push_back(Passes[0]);
    if (Skinned) passes.push_back(Passes[1]);
    if (Instanced) passes.push_back(Passes[2]);
    return fmt::format("{}|{}|{}|{} {} {} {} {}", Shader, Join(passes, " "), Join(Keywords, " "), int(State.Source),
                       int(State.Destination), int(State.Cull), int(State.Depth), int(State.DepthWrite));
}

bool GraphicsStateList::Add(const GraphicsState& state) {
    // Returning before the push keeps both containers in step, one line for one state.
    if (!_lines.insert(state.Line()).second) return false;
    _states.push_back(state);
    return true;
}

std::string GraphicsStateList::Save() const {
    std::string text;
    for (const GraphicsState& state : _states) {
        text += state.Line();
        text += '\n';
    }
    return text;
}

GraphicsStateList GraphicsStateList::Load(std::string_view text, size_t* skipped) {
    GraphicsStateList list;
    size_t unread = 0;
    for (const std::string_view line : SplitLines(text)) {
        if (Trim(line).empty()) continue;
        const auto state = StateFromLine(line);
        // A readable line that repeats an earlier one is dropped without being counted as unread.
        state ? void(list.Add(*state)) : void(++unread);
    }
    if (skipped) *skipped = unread;
    return list;
}

}  // namespace zq
