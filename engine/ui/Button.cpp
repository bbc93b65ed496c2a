/*
 * Turns the binding entries of a scene file into checked ButtonBinding values and calls them when
 * the button is clicked. Reading resolves the target path, finds a component with the operation
 * and converts the argument to the type the operation declares, throwing a field error at the
 * first mismatch. A binding keeps the object reference and names, not the component, so Click
 * looks the component up again by the same BoundComponent rule that reading used.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonSafe.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>

namespace wl {

// Click is registered as an operation too, so a binding of one button can name another button's
// Click.
WL_COMPONENT(Button, 0) {
    t.Field("interactable", &Button::interactable);
    t.Field("onClick", &Button::onClick);
    t.Op("Click", &Button::Click);
}

namespace {
// The component of `target` that a binding calls, or nullptr.
Component* BoundComponent(const GameObject& target, const std::string& component,
                          const std::string& operation) {
    // The first match in component order wins. An empty name skips the type test, yet the
    // operation must still exist, so a named type without it gives nullptr.
    for (const auto& c : target.components())
        if ((component.empty() || c->type().name == component) && c->type().FindOp(operation))
            return c.get();
    return nullptr;
}

// Converts by the operation's declared type, not by the JSON value's, so the OpArg holds the
// alternative the operation expects.
OpArg ReadArgument(const nlohmann::json* j, const OpInfo& op, FieldContext& ctx) {
    const bool absent = !j || j->is_null();
    const std::string& type = op.argType;
    auto wrong = [&](const char* expected) {
        detail::ThrowFieldError("operation '" + op.name + "' takes " + expected + ", got " +
                                (absent ? std::string("no argument") : detail::JsonTypeName(*j)));
    };
    if (type.empty()) {
        if (!absent) wrong("no argument");
        return {};
    }
    if (type == "object") {
        // Of the types that take a value, only object may be left out: it becomes an empty
        // reference, while the number, string and bool branches refuse a missing value.
        if (absent) return Ref<GameObject>();
        if (!j->is_string()) wrong("a path to an object");
        const auto path = j->get<std::string>();
        GameObject* o = ctx.ResolvePath(path);
        if (!o) detail::ThrowFieldError("argument: no object at path '" + path + "'");
        return Ref<GameObject>(o);
    }
    if (absent) wrong(type == "int" ? "an integer" : type == "float" ? "a number" : type.c_str());
    if (type == "int") {
        int whole = 0;
        // The JSON library keeps 2.0 as a floating-point number, so it is refused here, whereas a
        // plain 2 is accepted for a float argument below.
        if (!j->is_number_integer() || !JsonInt(*j, whole)) wrong("an integer");
        return whole;
    }
    if (type == "float") {
        if (!j->is_number() || !std::isfinite(JsonFloat(*j))) wrong("a number");
        return JsonFloat(*j);
    }
    if (type == "string") {
        if (!j->is_string()) wrong("a string");
        return j->get<std::string>();
    }
    if (type == "bool") {
        if (!j->is_boolean()) wrong("true or false");
        return j->get<bool>();
    }
    detail::ThrowFieldError("operation '" + op.name + "' has an argument of unknown type " + type);
}
} // namespace

// v is assigned only in the last statement, so a read that throws leaves the old binding as it
// was.
void FieldTraits<ButtonBinding>::Read(const nlohmann::json& j, ButtonBinding& v,
                                      FieldContext& ctx) {
    if (!j.is_object())
        detail::ThrowFieldError("expected {\"target\": path, \"operation\": name, ...}, got " +
                                detail::JsonTypeName(j));
    // A misspelt key such as "arguments" is refused here; otherwise it would be dropped and the
    // call would lose its argument silently.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
            it.key() != "argument")
            detail::ThrowFieldError("unknown binding entry '" + it.key() +
                                    "' (known: target, component, operation, argument)");
    auto target = j.find("target");
    auto operation = j.find("operation");
    if (target == j.end() || !target->is_string())
        detail::ThrowFieldError("a binding needs \"target\": a path to an object");
    if (operation == j.end() || !operation->is_string())
        detail::ThrowFieldError("a binding needs \"operation\": an operation name");
    std::string component;
    if (auto c = j.find("component"); c != j.end()) {
        if (!c->is_string()) detail::ThrowFieldError("\"component\" must be a type name");
        component = c->get<std::string>();
        if (!ComponentRegistry::Get().Find(component))
            detail::ThrowFieldError("unknown component type '" + component + "'");
    }
    const auto path = target->get<std::string>();
    GameObject* o = ctx.ResolvePath(path);
    if (!o) detail::ThrowFieldError("no object at path '" + path + "'");
    const auto opName = operation->get<std::string>();
    Component* c = BoundComponent(*o, component, opName);
    if (!c)
        detail::ThrowFieldError(
            component.empty()
                ? "no component of '" + path + "' has an operation '" + opName + "'"
                : "'" + path + "' has no " + component + " with an operation '" + opName + "'");
    const auto arg = j.find("argument");
    // FindOp cannot give null here, since BoundComponent chose c for having this operation.
    OpArg argument = ReadArgument(arg == j.end() ? nullptr : &*arg, *c->type().FindOp(opName), ctx);
    v = ButtonBinding{Ref<GameObject>(o), component, opName, std::move(argument)};
}

nlohmann::json FieldTraits<ButtonBinding>::Write(const ButtonBinding& v) {
    nlohmann::json j = {{"target", FieldTraits<Ref<GameObject>>::Write(v.target)},
                        {"operation", v.operation}};
    // An empty component is left out, and so is a monostate argument below; Read takes both as
    // absent, so they come back the same.
    if (!v.component.empty()) j["component"] = v.component;
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Ref<GameObject>>)
                j["argument"] = FieldTraits<Ref<GameObject>>::Write(a);
            else if constexpr (!std::is_same_v<A, std::monostate>)
                j["argument"] = a;
        },
        v.argument);
    return j;
}

// References are the only parts tied to particular objects; component and operation are names and
// need no change.
void FieldTraits<ButtonBinding>::Remap(ButtonBinding& v, const RemapTable& table) {
    FieldTraits<Ref<GameObject>>::Remap(v.target, table);
    if (auto* r = std::get_if<Ref<GameObject>>(&v.argument))
        FieldTraits<Ref<GameObject>>::Remap(*r, table);
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::Click() {
    if (!IsInteractable()) return;
    // The bindings are called where they are, with no copy made. A destroyed
    // button goes at the end of the frame, so its bindings stay; one that
    // changes this button's bindings ends the click after itself.
    const Ref<Button> self(this);
    const std::vector<ButtonBinding>& bindings = onClick;
    const ButtonBinding* const first = bindings.data();
    const size_t count = bindings.size();
    for (size_t i = 0; i < count; ++i) {
        // self is tested first because bindings refers into this button. The saved address and
        // count then reveal a changed list: if binding 0 of two appends a third, the count is 3,
        // not 2, and binding 1 is not called.
        if (!self.get() || bindings.data() != first || bindings.size() != count) return;
        const ButtonBinding& b = bindings[i];
        GameObject* target = b.target.get();
        if (!target) {
            Log::Errorf("{}: click binding {} ('{}'): the target object is missing", DebugName(), i,
                        b.operation);
            continue;
        }
        // Components can have changed since loading, so a failed lookup is logged and the next
        // binding still runs.
        Component* c = BoundComponent(*target, b.component, b.operation);
        if (!c) {
            Log::Errorf("{}: click binding {}: no component of '{}' has an operation '{}'",
                        DebugName(), i, target->Path(), b.operation);
            continue;
        }
        c->Invoke(b.operation, b.argument);
    }
}

} // namespace wl
