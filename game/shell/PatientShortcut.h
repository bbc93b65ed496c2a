#pragma once
// A patient card on the selection screen: shows a lock while the patient is
// locked, and a press on an unlocked card chooses the patient and goes to the
// treatment behind the loading curtain. A plain stand-in for the snapping
// patient carousel, so every unlocked patient can be reached.
#include "engine/core/Component.h"

namespace wardlark {

class PatientShortcut : public wl::Component {
public:
    int patientIndex = 0;
    wl::Ref<wl::GameObject> lockIcon; // shown while the patient is locked

    void OnCreate() override;
    void Choose();
};

} // namespace wardlark
