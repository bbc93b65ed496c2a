#pragma once
// Playing an input script in a test world, and listing what it reported.
#include <string>
#include <vector>

namespace wl::script {
class Player;
}

namespace wl::test {

class TestWorld;

// One line per entry, each on its own indented line: for failure messages.
std::string Joined(const std::vector<std::string>& lines);

// Steps the world frame by frame while the script plays, `frameCap` frames at
// most; returns the frames it took.
int PlayScript(TestWorld& w, script::Player& player, int frameCap);

} // namespace wl::test
