#pragma once

#include <span>

#include "Engine/Render/Material.h"

namespace zq {

class Renderer;

/// The translucent copies through which characters fade (in, out, stealthed, as corpses), one per source material
/// for the whole client, and the per-renderer alpha that drives them.
namespace ZqFadeMaterials {

/// Whether a slot fades in place through the shader's own "_ZqFade" dither rather than through a translucent copy:
/// a missing material, one on the modern character shader, or one that is already transparent.
bool Dithers(const MaterialPtr& material);
/// The shared translucent copy of a material.
MaterialPtr Clear(const MaterialPtr& material);
size_t Copies();
/// Gives the renderer the colours of `originals` with their alpha times `alpha`, and "_ZqFade" = 1 - `alpha`, in its
/// own property block, with the keyword "_ZQ_DITHER" that compiles the dither in while `alpha` is below 1; slots
/// flagged in `skip` are left out of the colours.
void SetAlpha(Renderer& renderer, std::span<const MaterialPtr> originals, float alpha);
/// Puts the materials' own colours back into the renderer's block, "_ZqFade" to 0 and the dither keyword off.
void ClearAlpha(Renderer& renderer, std::span<const MaterialPtr> originals);

}  // namespace ZqFadeMaterials
}  // namespace zq
