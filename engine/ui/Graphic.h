#pragma once
// Drawable user-interface elements: images, raw images and text labels. A
// graphic is drawn (and catches the pointer) only under an enabled canvas, on
// an object with a RectTransform, while it is enabled and its object active.
// The pointer is caught by the topmost raycast-target graphic whose rectangle
// holds it, unless a visibility group above does not block the pointer; a
// graphic with no handler above it (a blocker) stops the press there. Colour
// alpha does not matter to the pointer.
//
// Scene files: {"type": "Image", "sprite": "sponge", "color": [1, 1, 1, 0.5],
// "raycastTarget": false}, {"type": "Text", "text": "Hello", "fontSize": 48,
// "alignment": "UpperLeft"}, {"type": "RawImage", "texture": "photo"}.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace wl {

class Graphic : public Component {
public:
    Graphic() { AddKind(ComponentKind::Graphic); }
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

WL_COMPONENT_KIND(Graphic);

class Image : public Graphic {
public:
    Image() { AddKind(ComponentKind::Image); }
    Sprite sprite;
};
WL_COMPONENT_KIND(Image);

class RawImage : public Graphic {
public:
    RawImage() { AddKind(ComponentKind::RawImage); }
    Texture texture;
};
WL_COMPONENT_KIND(RawImage);

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { AddKind(ComponentKind::Text); }
    std::string text;
    int fontSize = 40;
    Font font{"ComicNeue"};
    TextAlignment alignment = TextAlignment::MiddleCenter;
};
WL_COMPONENT_KIND(Text);

} // namespace wl
