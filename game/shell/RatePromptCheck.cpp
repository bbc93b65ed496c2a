#include "game/shell/RatePromptCheck.h"

namespace wardlark {

// Asks nothing yet: the rate prompt brings the check (Sunday rule, the
// "alreadyRated" answer, the start count).
void RatePromptCheck(MenuManager& /*menuManager*/, wl::GameObject* /*ratePopUp*/) {}

} // namespace wardlark
