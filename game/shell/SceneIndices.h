#pragma once
// Places in the scene list (assets/scenes.json) that the shell tests.
namespace wardlark::SceneIndices {
inline constexpr int Start = 0;
inline constexpr int AfterSplash = 1; // the scene the splash timer loads ("MainScene")
inline constexpr int CharacterSelect = 2;
inline constexpr int Level = 3;
} // namespace wardlark::SceneIndices
