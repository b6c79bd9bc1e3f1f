#pragma once

#include "content/Ui/Sketch.h"

namespace zq::content {

/// The radar's case: a brass-trimmed panel with a round well where the picture shows through, and a plate below it
/// for the coordinates. `well` is the well's centre and radius.
void RadarCase(Sketch& s, vec2 size, vec3 well, float z);

/// The compass ring that turns with the camera: ticks every 30 degrees and a red north mark at the top.
void Compass(Sketch& s, vec2 size, float z);

/// The view cone from the picture's centre upwards, a pale wedge of 70 degrees, and the avatar's mark at its tip.
void Cone(Sketch& s, vec2 size, float z);

/// The big map's marker of the avatar: an arrow pointing up, white with a dark rim.
void Pointer(Sketch& s, vec2 size, float z);

/// The radar's sweep: a green band brightest at its leading lower edge, fading upwards.
void Sweep(Sketch& s, vec2 size, int height);

/// The scan's label: a dark plate with three rising arcs, the sign of a radar at work.
void ScanPlate(Sketch& s, vec2 size);

}  // namespace zq::content
