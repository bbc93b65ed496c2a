#pragma once
// The content checker: every scene and prefab file is loaded in a scratch
// world and every mistake is printed with its file and object path.
namespace wl::headless {
bool CheckContent(); // true when nothing is wrong
}
