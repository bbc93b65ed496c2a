// The operations animation events and controls reach by name.
#include "SoundFixture.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/audio/AnimEvents.h"

using namespace wardlark;
using wardlark::test::SoundFixture;

namespace {

// Calls the component's operations, mostly by name through Invoke, and checks what they leave
// behind: label text, a playing source, a canvas's sorting, the active scene or a logged error.
// The helper puts the component on a fresh object, under a parent where an operation works on one.
// The sound tests need LoadManager first, because Source finds nothing until the prefab is built.
class AnimEventsTest : public SoundFixture {
protected:
    AnimEvents* Events(wl::GameObject* parent = nullptr) {
        return w.Object("Animated", parent)->AddComponent<AnimEvents>();
    }
};

} // namespace

// One step adds 0.2, and the label then shows the new value plus another 0.2. From 35.5, the first
// step stores 35.7 and shows 35.9; the fifth stores 36.5 and shows 36.7.
TEST_F(AnimEventsTest, FiveThermometerStepsShowTheReadingAheadOfTheValue) {
    AnimEvents* events = Events();
    auto* label = w.Object("Reading")->AddComponent<wl::Text>();
    events->thermometerText = label;
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(events->Invoke("AddValueToThemometer"));
        shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"35.9", "36.1", "36.3", "36.5", "36.7"}));
    EXPECT_NEAR(events->thermometerValue, 36.5, 1e-9);
}

TEST_F(AnimEventsTest, ThermometerStepWithoutALabelStillCountsAndLogs) {
    AnimEvents* events = Events();
    events->AddValueToThemometer();
    EXPECT_NEAR(events->thermometerValue, 35.7, 1e-9);
    EXPECT_TRUE(w.ErrorContains("thermometerText"));
}

// Ties go to the even digit: 36.25 gives 36.2, while 36.35 gives 36.4. Just past the tie,
// 36.2500001 rounds up. A negative that rounds to zero loses its sign, and 1e21 is written out in
// full rather than with an exponent.
TEST(AnimEventsReading, RoundsToOneDecimalWithHalvesToTheEvenDigit) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {35.9, "35.9"},       {35.900000000000006, "35.9"},
        {36.25, "36.2"},      {36.35, "36.4"},
        {36.05, "36.0"},      {36.15, "36.2"},
        {36.2500001, "36.3"}, {36.0, "36.0"},
        {37, "37.0"},         {39.96, "40.0"},
        {99.95, "100.0"},     {0.04, "0.0"},
        {-0.04, "0.0"},       {-1.25, "-1.2"},
        {-1.26, "-1.3"},      {1e21, "1000000000000000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnimEvents::FormatReading(c.value), c.text) << c.value;
}

TEST_F(AnimEventsTest, SoundOperationsPlayOnlyKnownNamesWhileSoundIsOn) {
    ASSERT_NE(LoadManager(), nullptr);
    AnimEvents* events = Events();
    events->Invoke("PlayButtonClickSound", false);
    EXPECT_FALSE(Source("ButtonClick")->IsPlaying());
    events->Invoke("PlayButtonClickSound", true);
    EXPECT_TRUE(Source("ButtonClick")->IsPlaying());

    events->Invoke("PlaySound", std::string("LiquidSuck"));
    EXPECT_TRUE(Source("LiquidSuck")->IsPlaying());
    // Neither the wrong case nor an unknown name may log, which the empty error list at the end
    // confirms.
    events->Invoke("PlaySound", std::string("liquidSuck"));
    events->Invoke("PlaySound", std::string("Bubbles"));

    SoundManager::ToggleSound();
    events->Invoke("PlaySound", std::string("BigParticle"));
    EXPECT_FALSE(Source("BigParticle")->IsPlaying());
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(AnimEventsTest, SetOrderInLayerRaisesTheParentCanvas) {
    wl::GameObject* panel = w.Object("Panel");
    auto* canvas = panel->AddComponent<wl::Canvas>();
    AnimEvents* events = Events(panel);
    ASSERT_TRUE(events->Invoke("SetOrderInLayer"));
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 2);

    // Without a parent there is no canvas to raise, so the call must log instead of failing hard.
    Events()->SetOrderInLayer(); // top level: no parent canvas
    EXPECT_TRUE(w.ErrorContains("canvas"));
}

TEST_F(AnimEventsTest, LoadSceneGoesToTheLoadingSceneThroughTheTransition) {
    w->scenes().SetSceneList({"Start", "Loading"});
    w->scenes().RegisterScene("Start", R"({"objects": [{"name": "Intro"}]})");
    w->scenes().RegisterScene("Loading", R"({"objects": [{"name": "Spinner"}]})");
    ASSERT_FALSE(w->scenes().LoadSceneNow("Start"));
    AnimEvents* events = Events(w->Find("Intro"));
    ASSERT_TRUE(events->Invoke("LoadScene"));
    EXPECT_TRUE(wl::SceneTransition::Running());
    w.Seconds(2);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Loading");
    EXPECT_TRUE(w.Errors().empty());
}
