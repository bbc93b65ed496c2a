#pragma once
// A button: clicks call bound operations by name on a target object.
//
// A click is a release over the pressed button without a drag (see
// engine/input/PointerRouter.h). It calls the bindings in order, only while
// the button is enabled and interactable and every visibility group above it
// is interactable. A button that cannot click still takes the press, so the
// press goes no further.
//
// Scene files: the bindings are a list of
//   {"target": "Canvas/Menu", "component": "MenuManager", "operation": "ShowMenu",
//    "argument": "Canvas/Popups/Settings"}
// "component" is optional (the first component of the target that has the
// operation); "argument" is a constant of the operation's argument type: a
// number, a string, true / false, or, for an object argument, a path. Loading
// checks that the target, the component, the operation and the argument fit.
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

#include <string>
#include <vector>

namespace wl {

struct ButtonBinding {
    Ref<GameObject> target; // the object whose component has the operation
    std::string component;  // component type name; empty = the first that has it
    std::string operation;
    OpArg argument;
};

class Button : public Component {
public:
    Button() { AddKind(ComponentKind::Button); }
    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    // Calls the bindings as a click would (when interactable).
    void Click();

    // Own flag, enabled, and every visibility group above interactable.
    bool IsInteractable() const;

    bool HandlesPointer() const override { return true; }
    void OnPointerClick(const PointerEvent&) override;
};
WL_COMPONENT_KIND(Button);

template <> struct FieldTraits<ButtonBinding> {
    static std::string Name() { return "button binding"; }
    static void Read(const nlohmann::json& j, ButtonBinding& v, FieldContext& ctx);
    static nlohmann::json Write(const ButtonBinding& v);
    static void Remap(ButtonBinding& v, const RemapTable& table);
};

} // namespace wl
