#pragma once

namespace zq {

/// Fills the hooks of `FxPort` with the effects runtime: scripts played by `ZqFx`, the magic list, projectiles,
/// item glow, effect sounds and templates. The world view calls it when it attaches the runtime.
void UseFxRuntime();
/// Empties the hooks again, for a world view that goes.
void DropFxRuntime();

}  // namespace zq
