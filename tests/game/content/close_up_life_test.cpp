// The close-ups live: the hand breathes, flinches and giggles while a held
// tool is over it, and rests when the tool is put down. Real pointer events on
// the real "Level" scene (patient 0).
#include "LevelSceneFixture.h"

#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/level/CloseUpLife.h"

#include <string>

namespace wardlark::test {
namespace {

void Play(wl::test::TestWorld& w, const std::string& lines) {
    std::string error;
    auto actions = wl::script::Parse(lines, &error);
    ASSERT_TRUE(actions) << error;
    wl::script::Player player(std::move(*actions));
    while (player.Update(w.world()))
        w.Frames(1);
    ASSERT_EQ(player.Problems(), 0);
}

TEST(CloseUps, TheHandBreathesAndGigglesUnderAHeldToolOnly) {
    wl::test::TestWorld w;
    LevelScene scene(w, 0);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    wl::GameObject* front = scene.Find(kViews + "/Phase1View/Hand/Front");
    ASSERT_NE(front, nullptr);
    auto* life = front->GetComponent<CloseUpLife>();
    ASSERT_NE(life, nullptr);

    // Breathing: the hand swells and shrinks again.
    float smallest = 2, largest = 0;
    for (int f = 0; f < 240; ++f) {
        w.Frames(1);
        smallest = std::min(smallest, front->transform().localScale.y);
        largest = std::max(largest, front->transform().localScale.y);
    }
    EXPECT_GT(largest - smallest, 0.005f);
    EXPECT_FALSE(life->Giggling());

    // The sponge held over the palm, then lifted away and put down.
    Play(w, "down 160 90\nglide 430 625 0.4\nwait 0.8\n");
    EXPECT_TRUE(life->Giggling());
    EXPECT_NE(front->transform().localRotation, 0.0f);
    Play(w, "glide 160 90 0.3\nup\nwait 0.5\n");
    EXPECT_FALSE(life->Giggling());
    EXPECT_FLOAT_EQ(front->transform().localRotation, 0.0f);
    EXPECT_TRUE(w.Errors().empty());
}

} // namespace
} // namespace wardlark::test
