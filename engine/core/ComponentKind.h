#pragma once
// The engine's own component kinds, one bit each, set by the class's
// constructor (a class sets its own bit and inherits its bases'). The frame's
// hot paths (the layout pass, visibility groups, pointer routing) test these
// bits instead of asking the C++ runtime what a component is, and
// GetComponent<T>() uses them for every class that declares one.
//
// A class declares its kind right after its definition, in namespace wl:
//   class Image : public Graphic { public: Image() { AddKind(ComponentKind::Image); } ... };
//   WL_COMPONENT_KIND(Image);
#include <cstdint>

namespace wl {

enum class ComponentKind : std::uint32_t {
    None = 0,
    RectTransform = 1u << 0,
    Canvas = 1u << 1,
    CanvasGroup = 1u << 2,
    GridLayoutGroup = 1u << 3,
    Graphic = 1u << 4,
    Image = 1u << 5,
    RawImage = 1u << 6,
    Text = 1u << 7,
    ScrollRect = 1u << 8,
    Button = 1u << 9,
    Zone = 1u << 10,
    BoxZone = 1u << 11,
    CircleZone = 1u << 12,
};

// The kind bit a class declared for itself (exactly that class: a subclass
// without its own declaration has None and is found the general way).
template <class T> struct KindOf { static constexpr ComponentKind value = ComponentKind::None; };

} // namespace wl

#define WL_COMPONENT_KIND(Class)                                                                   \
    template <> struct KindOf<Class> {                                                             \
        static constexpr ComponentKind value = ComponentKind::Class;                               \
    }
