#pragma once
// Display and input settings the game asks for and the desktop front end
// applies: the screen never sleeps, the target frame rate, multi-touch.
// Headless runs just record them. Safe to read from any thread.
namespace wl {

class DeviceSettings {
public:
    // Off by default.
    static bool ScreenNeverSleeps();
    static void SetScreenNeverSleeps(bool neverSleeps);

    // Frames per second, 60 by default; 0 or less means the platform's own rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // On by default; the game turns it off to track one pointer only.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Back to the defaults (for tests and a fresh start).
    static void Reset();
};

} // namespace wl
