#pragma once
// Every key the game keeps in the preferences store, in one place.
namespace wardlark::PrefsKeys {
// Patient locks: 9 comma-separated entries, "ja" then "nein" or the patient's lock word.
inline constexpr const char* Karakteri = "Karakteri";
// 1 sound and music on, 0 off.
inline constexpr const char* SoundOn = "SoundOn";
// Written as 1 with the "SoundOn" default; governs nothing.
inline constexpr const char* MusicOn = "MusicOn";
// App starts since the last rate prompt.
inline constexpr const char* AppStartedNumber = "appStartedNumber";
// 1 once the rate prompt was answered.
inline constexpr const char* AlreadyRated = "alreadyRated";
// Reward balance, raised by 200 per completed rewarded video.
inline constexpr const char* Coins = "Coins";
// Day of the daily reward streak, 0 to 6.
inline constexpr const char* LevelReward = "LevelReward";
// Local date and time of the last pause, quit or taken daily reward.
inline constexpr const char* VremeQuit = "VremeQuit";
} // namespace wardlark::PrefsKeys
