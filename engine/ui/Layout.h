#pragma once
// The layout pass: a pre-order walk of the hierarchy that keeps each root
// canvas in front of the camera, brings rectangles and transforms into
// agreement (RectTransform.h), applies grid layouts, and can list the
// graphics to draw in drawing order (DrawOrder.h). Objects waiting to be
// destroyed are skipped; inactive ones are laid out but not drawn.
#include <vector>

namespace wl {

class World;
class GameObject;
struct DrawItem;

namespace layout {
// Lays out every tree; fills `draw` (cleared first) when given.
void Run(World& world, std::vector<DrawItem>* draw);
// Lays out `object` and everything below it, within its parent's rectangle.
void RunSubtree(GameObject& object);
} // namespace layout

} // namespace wl
