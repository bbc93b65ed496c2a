#include "game/services/adLoadingCanvas.h"

#include "engine/core/GameObject.h"

namespace wardlark {

WL_COMPONENT(adLoadingCanvas, 0) {}

void adLoadingCanvas::OnEnable() {
    StopSequence("HideLater"); // the wait counts from the latest enabling
    StartSequence(HideLater(), "HideLater");
}

wl::Sequence adLoadingCanvas::HideLater() {
    co_await wl::WaitRealtime(kShowSeconds);
    gameObject().SetActive(false);
}

} // namespace wardlark
