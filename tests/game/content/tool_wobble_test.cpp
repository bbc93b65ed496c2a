// A touch on a tool that cannot move now is answered: the tool wobbles and
// the refusing sound plays. Played with real pointer events on the real
// "Level" scene (patient 0: the creme waits for the sponge).
#include "LevelSceneFixture.h"

#include "frontends/script/InputScript.h"
#include "frontends/script/ScriptPlayer.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolWobble.h"

#include <string>

namespace wardlark::test {
namespace {

class ToolTouches : public ::testing::Test {
protected:
    ToolTouches() : scene(w, 0) {}
    void SetUp() override {
        ASSERT_FALSE(scene.loadError) << *scene.loadError;
        ASSERT_NE(scene.level, nullptr);
        w.Seconds(0.5);
    }
    // Taps the tool's picture and lets a few frames pass.
    void Tap(const std::string& tool) {
        std::string error;
        const wl::Vec2 c = LevelScene::CanvasOf(*scene.Tool(tool));
        auto actions = wl::script::Parse("tap " + std::to_string(c.x + 360) + " " +
                                             std::to_string(c.y + 640 + 50) + "\nframes 3\n",
                                         &error);
        ASSERT_TRUE(actions) << error;
        wl::script::Player player(std::move(*actions));
        while (player.Update(w.world()))
            w.Frames(1);
        ASSERT_EQ(player.Problems(), 0);
    }
    bool Wobbling(const std::string& tool) {
        return scene.Tool(tool)->GetComponent<ToolWobble>()->Wobbling();
    }

    wl::test::TestWorld w;
    LevelScene scene;
};

TEST_F(ToolTouches, ADependentBeforeItsLeadAndAnyToolDuringAMovementLockWobble) {
    Tap("Creme"); // waits for the sponge
    EXPECT_TRUE(Wobbling("Creme"));
    EXPECT_EQ(scene.Plays("WrongFruitBlenderedSound"), 1);
    w.Seconds(1);
    EXPECT_FALSE(Wobbling("Creme")) << "the wobble ends";
    EXPECT_FLOAT_EQ(scene.Tool("Creme")->transform().localRotation, 0.0f);

    Tap("Sponge"); // free to move: picked up, no wobble
    EXPECT_FALSE(Wobbling("Sponge"));
    EXPECT_EQ(scene.Plays("WrongFruitBlenderedSound"), 1);
    w.Seconds(1);

    scene.level->DeactivateInnerItemsMovement();
    Tap("Sponge");
    EXPECT_TRUE(Wobbling("Sponge")) << "a movement lock is answered too";
    EXPECT_EQ(scene.Plays("WrongFruitBlenderedSound"), 2);
    EXPECT_TRUE(w.Errors().empty());
}

} // namespace
} // namespace wardlark::test
