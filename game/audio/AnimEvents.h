#pragma once
// Operations that animation events and controls call by name at chosen
// moments: play a sound, load the loading scene, raise the parent canvas in
// the drawing order and step a thermometer reading.
#include "engine/core/Component.h"

#include <string>

namespace wl {
class Text;
}

namespace wardlark {

class AnimEvents : public wl::Component {
public:
    double thermometerValue = 35.5; // degrees; only grows
    wl::Ref<wl::Text> thermometerText;

    // Loads "Loading" through the scene transition.
    void LoadScene();
    // Plays "ButtonClick" when `playButtonSound` is true.
    void PlayButtonClickSound(bool playButtonSound);
    // Adds 0.2 to the reading and shows the reading plus 0.2, so the text runs
    // one step ahead of thermometerValue.
    void AddValueToThemometer();
    void PlaySound(std::string soundName);
    // The canvas on the parent gets its own sorting with order 2.
    void SetOrderInLayer();

    // `value` rounded to one decimal, halves to the even digit, with "." as the
    // separator and always one decimal digit ("36.0"), whatever the locale.
    static std::string FormatReading(double value);
};

} // namespace wardlark
