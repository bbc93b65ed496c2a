/*
 * Carries out the sound, scene, canvas and thermometer actions that animations trigger by
 * registered name. The sound handlers pass straight to SoundManager, and SetOrderInLayer changes a
 * canvas one level up, not on its own object. The thermometer path keeps its running value in the
 * component, turns it into text through FormatReading and writes that to a label. An action that
 * cannot finish logs an error and returns, so the animation carries on.
 */
#include "game/audio/AnimEvents.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace wardlark {

namespace {

constexpr double kThermometerStep = 0.2;
constexpr int kRaisedSortingOrder = 2;

// Adds one to a string of decimal digits, carrying leftwards ("199" -> "200").
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached once every 9 has become 0, so "999" grows to "1000".
    digits.insert(digits.begin(), '1');
}

} // namespace

// These strings are what animation data refers to, so a name must keep its spelling here even if
// the method is renamed.
WL_COMPONENT(AnimEvents, 0) {
    t.Field("thermometerValue", &AnimEvents::thermometerValue);
    t.Field("thermometerText", &AnimEvents::thermometerText);
    t.Op("LoadScene", &AnimEvents::LoadScene);
    t.Op("PlayButtonClickSound", &AnimEvents::PlayButtonClickSound);
    t.Op("AddValueToThemometer", &AnimEvents::AddValueToThemometer);
    t.Op("PlaySound", &AnimEvents::PlaySound);
    t.Op("SetOrderInLayer", &AnimEvents::SetOrderInLayer);
}

void AnimEvents::LoadScene() {
    if (auto error = wl::SceneTransition::LoadScene("Loading"))
        wl::Log::Errorf("AnimEvents: {}", *error);
}

void AnimEvents::PlayButtonClickSound(bool playButtonSound) {
    if (playButtonSound) SoundManager::PlaySound("ButtonClick");
}

void AnimEvents::AddValueToThemometer() {
    thermometerValue += kThermometerStep;
    // From 35.5 the first call stores 35.7 and shows "35.9". The stored value has already advanced
    // when a check below returns early.
    const double shown = thermometerValue + kThermometerStep;
    if (!std::isfinite(shown)) {
        wl::Log::Errorf("AnimEvents on '{}': thermometer value is not a number",
                        gameObject().Path());
        return;
    }
    wl::Text* label = thermometerText.get();
    if (!label) {
        wl::Log::Errorf("AnimEvents on '{}': no thermometerText to show the reading",
                        gameObject().Path());
        return;
    }
    label->text = FormatReading(shown);
}

void AnimEvents::PlaySound(std::string soundName) {
    SoundManager::PlaySound(soundName);
}

void AnimEvents::SetOrderInLayer() {
    wl::GameObject* parent = gameObject().parent();
    auto* canvas = parent ? parent->GetComponent<wl::Canvas>() : nullptr;
    if (!canvas) {
        wl::Log::Errorf("AnimEvents on '{}': SetOrderInLayer needs a canvas on the parent",
                        gameObject().Path());
        return;
    }
    canvas->overrideSorting = true;
    canvas->sortingOrder = kRaisedSortingOrder;
}

std::string AnimEvents::FormatReading(double value) {
    if (!std::isfinite(value)) return {};
    // The shortest decimal digits that read back as `value`: the number a
    // person would write, so "36.25" is a true half and goes to the even 36.2.
    char buffer[400]; // enough for every finite double in fixed notation
    // The sign is dropped here and put back at the end, so rounding works on magnitude alone and
    // treats both signs alike.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (error != std::errc()) return {};
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    // A whole number prints without a point; the missing fraction then counts as zero tenths.
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const char tenths = fraction.empty() ? '0' : fraction[0];
    const std::string_view rest = fraction.size() > 1 ? fraction.substr(1) : std::string_view{};

    bool roundUp = false;
    if (!rest.empty() && rest[0] > '5') {
        roundUp = true;
    } else if (!rest.empty() && rest[0] == '5') {
        const bool aboveHalf = rest.find_first_not_of('0', 1) != std::string_view::npos;
        // On an exact half an odd tenth moves up: 36.35 gives "36.4", while 36.251 is above half
        // and gives "36.3".
        roundUp = aboveHalf || (tenths - '0') % 2 == 1;
    }

    std::string digits(whole); // the reading in tenths, without the point
    digits += tenths;
    // Keeping the tenths in the same string lets a carry cross the point: 99.96 becomes "999",
    // then "1000", printed as "100.0".
    if (roundUp) IncrementDigits(digits);

    // Tested after rounding, so -0.04 prints "0.0" without a minus sign.
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = value < 0 && !isZero ? "-" : "";
    out.append(digits, 0, digits.size() - 1);
    out += '.';
    out += digits.back();
    return out;
}

} // namespace wardlark
