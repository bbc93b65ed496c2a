#pragma once
// Life in a close-up of the patient (the hand, the arm and chest, the mouth):
// it breathes slowly, flinches when a held tool comes over it and giggles
// (a little wiggle) while the tool stays there. It writes its object's own
// scale and rotation, so it sits on a picture that no animation moves.
#include "engine/core/Component.h"

namespace wardlark {

class CloseUpLife : public wl::Component {
public:
    float breathAmount = 0.012f; // designer-set; how much it swells (fraction of its size)
    float breathSeconds = 3.2f;  // designer-set; one breath
    bool react = true;           // designer-set; flinch and giggle under a held tool

    void OnFrame() override;
    void OnDisable() override;

    // Whether a tool of the level is held over this picture now.
    bool ToolHeldOver() const;
    bool Giggling() const { return hover_ > 0; }

private:
    float time_ = 0;
    float hover_ = 0;   // seconds a held tool has been over it, 0 when none
    float flinch_ = -1; // seconds into the flinch, or -1
};

} // namespace wardlark
