#pragma once

#include <string>

#include "Base/Task.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Scene/Node.h"
#include "Tours/Env/ProbeStats.h"

namespace zq {

class CharacterView;
class ZqWorldView;

/// The models of the render probes: built from a model spec, measured, and found on the screen. Main thread.
namespace ProbeModels {

/// A monster ("monster:" and its record), an NPC ("npc:" and its store record) or glTF parts ("glb:" and paths under
/// the model cache's roots, joined by "+") under `parent`. Nothing for any other description or when nothing could be
/// built; a failure is written to the console as a warning.
Task<NodeHandle> BuildModel(ZqWorldView& world, std::string spec, NodeHandle parent);

/// The box of the view's enabled renderers other than particles; a unit box at the view without one.
Bounds ModelBounds(CharacterView& view);
/// Whether the view's rig has a run clip.
bool HasMoveClip(CharacterView& view);
/// Whether a material switch of the view's model is still loading.
bool PbrPending(CharacterView& view);
/// The avatar's rectangle on a w x h screen, grown by `margin`; empty without an avatar, a model or a camera.
ProbeStats::Rect AvatarRect(ZqWorldView& world, int w, int h, int margin);

}  // namespace ProbeModels
}  // namespace zq
