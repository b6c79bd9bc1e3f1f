#pragma once

#include <string>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Engine/Core/Geometry.h"

namespace zq {

/// How the HUD stacks what it draws. What lies in the world (the names over items, NPCs and characters, the marks over
/// heads, the damage digits) is drawn on layers at the bottom of the HUD root, beneath every widget and window, in a
/// fixed order of their own; nothing that is put "behind the others" goes under them. The other children of the root
/// are windows, unless marked as the HUD's own widgets (the gauges, the bars, the chat) or as see-through (passing
/// words, or an area that only holds what it shows now and then). The world's names and numbers are not drawn where a
/// window or a widget stands, since they would show through its board and cross its words; the HUD's passing words
/// keep clear of the windows, and a question stays in front of them.
namespace ZqStacking {

/// The world's layers, from the lowest up.
enum class World { GroundNames, NpcNames, CharNames, HeadMarks, Damage };

/// A world layer under `root`: an empty rect at its top-left corner that takes no pointer, put at its place among the
/// lowest children.
Element& WorldLayer(Element& root, std::string name, World rank);
/// Whether the element is a world layer.
bool IsWorld(const Element& element);
/// Puts the world layers of `root` back at the bottom in their order, when something moved them; touches nothing
/// when they stand where they belong.
void KeepWorldBelow(Element& root);
/// The lowest place under `root` that is not the world's: where a window that stands behind the others goes.
int AboveWorld(const Element& root);

/// Marks a widget of the HUD: it hides the world beneath it, and the HUD's passing words may cross it.
void MarkWidget(Element& widget);
/// Marks a child of the HUD root that the world shows through.
void MarkSeeThrough(Element& element);
/// Whether a child of the HUD root is a window: of some size, and neither of the world, a widget nor see-through.
bool IsWindow(const Element& element);
/// Whether a child of the HUD root is one of the HUD's widgets, of some size.
bool IsWidget(const Element& element);
/// Where a child of the HUD root stands, in units from the root's top-left corner, y down, added to `parts`: its own
/// rect, and that of each of its shown children that stands out of it, as the pages that a window holds out beside
/// itself.
void Parts(const Element& element, std::vector<Rect>& parts);
/// Where the shown windows (with the pages they hold out) and widgets directly under `root` stand, and where a widget
/// or a see-through child draws words or pictures beyond that (a chat strip's lines, a column's icons), in units from
/// its top-left corner, y down: put into `covers` in place of what it held, so that a list kept from frame to frame
/// allocates nothing once grown.
void Covers(const Element& root, std::vector<Rect>& covers);
/// Whether a rect in the same units meets one of `covers`.
bool Covered(const std::vector<Rect>& covers, const Rect& rect);
/// Brings `dialog` in front of its siblings when a shown window stands in front of it; true when it moved.
bool KeepInFrontOfWindows(Element& dialog);

}  // namespace ZqStacking

}  // namespace zq
