#include "game/shell/Menu.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace wardlark {

WL_COMPONENT(Menu, -50) {
    t.Op("ResetObject", &Menu::ResetObject);
    t.Op("DisableObject", &Menu::DisableObject);
}

void Menu::OnCreate() {
    _animtor = GetComponent<wl::Animator>();
    // The panel covers exactly its anchor area, whatever offsets it was laid out with.
    if (auto* rect = GetComponent<wl::RectTransform>()) {
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
    }
}

wl::Animator* Menu::Controller() const {
    // A panel that was never active has not fetched its controller yet.
    if (wl::Animator* a = _animtor.get()) return a;
    return GetComponent<wl::Animator>();
}

bool Menu::IsOpen() const {
    wl::Animator* a = Controller();
    return a && a->GetBool("IsOpen");
}

void Menu::IsOpen(bool value) {
    // An inactive panel's controller starts from its defaults when it is shown again.
    if (!gameObject().activeInHierarchy()) return;
    wl::Animator* a = Controller();
    if (!a) {
        wl::Log::Errorf("Menu on '{}': no animation controller to set \"IsOpen\" on",
                        gameObject().Path());
        return;
    }
    a->SetBool("IsOpen", value);
}

void Menu::ResetObject() {
    gameObject().SetActive(false);
}

void Menu::DisableObject(std::string gameObjectName) {
    wl::GameObject* o = world().Find(gameObjectName);
    if (o && o->activeSelf()) o->SetActive(false);
}

} // namespace wardlark
