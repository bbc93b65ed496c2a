#pragma once
// A canvas on the reference screen, elements placed in canvas units, and
// pointer events pushed at canvas points.
#include "Pointer.h"
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace wl::test {

class CanvasScene {
public:
    CanvasScene() {
        canvas = w.Object("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // An element centred at `at` (canvas units) with an Image unless told otherwise.
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                        bool image = true) {
        GameObject* o = w.Object(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        if (image) o->AddComponent<Image>();
        return o;
    }

    // Canvas units to screen pixels on the 720 x 1280 screen.
    static Vec2 ToScreen(Vec2 canvasPoint) { return ScreenOfCanvas(canvasPoint); }
    void Down(Vec2 c) { PointerDown(w.world(), ToScreen(c)); }
    void Move(Vec2 c) { PointerMove(w.world(), ToScreen(c)); }
    void Up(Vec2 c) { PointerUp(w.world(), ToScreen(c)); }
    void Frame(int n = 1) { w.Frames(n); }
    void Tap(Vec2 c) {
        Down(c);
        Frame();
        Up(c);
        Frame();
    }

    TestWorld w;
    GameObject* canvas = nullptr;
};

} // namespace wl::test
