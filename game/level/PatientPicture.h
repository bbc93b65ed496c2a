#pragma once
// A picture of the level that shows the selected patient: the hand, the arm
// and chest, the mouth, or a spot drawn the patient's own way. It sets its
// object's Image to the element of `sprites` for the selected patient each
// time the object is shown (the views are shown one by one as the phases
// change).
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

#include <vector>

namespace wardlark {

class PatientPicture : public wl::Component {
public:
    std::vector<wl::Sprite> sprites; // one per patient, patient 0 first

    void OnEnable() override;
};

} // namespace wardlark
