#pragma once
// The layout pass: a pre-order walk of the hierarchy that keeps each root
// canvas in front of the camera, brings rectangles and transforms into
// agreement (RectTransform.h), applies grid layouts, and can list the
// graphics to draw in drawing order (DrawOrder.h). Objects waiting to be
// destroyed are skipped.
//
// Every frame's pass (Cache) visits only the objects active in the hierarchy,
// from a list of them kept with their layout components; the list and the
// drawing order are rebuilt when the tree's shape changed
// (World::structureVersion) and the drawing order is sorted again only when a
// sorting order changed. Each visit compares a rectangle's fields and its
// transform with those of the last agreement and writes only what moved. An
// inactive object is laid out when it becomes active again (at the next pass);
// a tree is laid out whole, inactive objects too, when it is built
// (RunSubtree).
#include "engine/core/Math.h"
#include "engine/ui/DrawOrder.h"

#include <cstdint>
#include <vector>

namespace wl {

class World;
class GameObject;
class Canvas;
class CanvasGroup;
class GridLayoutGroup;
class RectTransform;
struct DrawItem;

namespace layout {

// The pass's memory between frames, for one world.
class Cache {
public:
    // Lays out every active object of `world` and brings the drawing order up to date.
    void Run(World& world);
    // The graphics to draw, back to front, as the last Run left them.
    const std::vector<DrawItem>& drawList() const { return draw_; }

private:
    struct Node {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Canvas* canvas = nullptr; // an enabled canvas on the object
        CanvasGroup* group = nullptr;
        GridLayoutGroup* grid = nullptr;
        Canvas* sorting = nullptr; // the canvas whose sorting order applies, if any
        int parent = -1;
        bool rootCanvas = false;
        bool overrideSorting = false; // the nested canvas's flag when the list was made
        // This frame's results.
        Rect own;
        float alpha = 1;
        bool blocks = true;
        bool interactable = true;
    };
    void Rebuild(World& world);
    void Collect(GameObject& o, int parent, int canvasDepth, Canvas* sorting);
    bool StillValid() const;

    World* world_ = nullptr;
    std::uint64_t version_ = 0;
    bool built_ = false;
    std::vector<Node> nodes_;
    std::vector<int> canvasNodes_; // nested canvases, whose override flag is checked
    std::vector<DrawItem> walk_;   // the graphics in walk order
    std::vector<int> walkNode_;    // the node of each of them
    std::vector<int> order_;       // walk_ indices in drawing order
    std::vector<DrawItem> draw_;   // walk_ in drawing order
};

// Lays out every tree of `world` (through its UiModule's cache); fills `draw`
// with the drawing order when given.
void Run(World& world, std::vector<DrawItem>* draw);
// Lays out `object` and everything below it, within its parent's rectangle,
// inactive objects too.
void RunSubtree(GameObject& object);

} // namespace layout
} // namespace wl
