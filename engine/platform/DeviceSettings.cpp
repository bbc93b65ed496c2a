/*
 * Keeps three process-wide settings in separate atomics, so getters and setters need no lock.
 * Setting a value only records it; whoever applies it has to read it back.
 */
#include "engine/platform/DeviceSettings.h"

#include <atomic>

namespace wl {
namespace {

// These constants feed both the initial values and Reset, which keeps the two in agreement.
constexpr bool kDefaultScreenNeverSleeps = false;
constexpr int kDefaultTargetFrameRate = 60;
constexpr bool kDefaultMultiTouchEnabled = true;

std::atomic<bool> gScreenNeverSleeps{kDefaultScreenNeverSleeps};
std::atomic<int> gTargetFrameRate{kDefaultTargetFrameRate};
std::atomic<bool> gMultiTouchEnabled{kDefaultMultiTouchEnabled};

} // namespace

bool DeviceSettings::ScreenNeverSleeps() {
    return gScreenNeverSleeps;
}
void DeviceSettings::SetScreenNeverSleeps(bool neverSleeps) {
    gScreenNeverSleeps = neverSleeps;
}

int DeviceSettings::TargetFrameRate() {
    return gTargetFrameRate;
}
void DeviceSettings::SetTargetFrameRate(int framesPerSecond) {
    gTargetFrameRate = framesPerSecond;
}

bool DeviceSettings::MultiTouchEnabled() {
    return gMultiTouchEnabled;
}
void DeviceSettings::SetMultiTouchEnabled(bool enabled) {
    gMultiTouchEnabled = enabled;
}

// The stores are independent: another thread reading meanwhile may see some settings reset and
// others not yet.
void DeviceSettings::Reset() {
    gScreenNeverSleeps = kDefaultScreenNeverSleeps;
    gTargetFrameRate = kDefaultTargetFrameRate;
    gMultiTouchEnabled = kDefaultMultiTouchEnabled;
}

} // namespace wl
