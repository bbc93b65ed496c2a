#pragma once
// The mouth bacteria panel (the game's prefab) in a small treatment level: the
// mouth light opens it at the throat, and a sponge is the phase's other tool.
// The bacteria stand still (jump speed 0) so a test can point at them, and
// after the first one new bacteria come only when the test says.
#include "../../tools/HoldTestScene.h"

#include "engine/physics/Zone.h"
#include "engine/ui/Graphic.h"
#include "game/minigames/bacteria/Bacteria.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/tools/BlacknesDragScript.h"

#include <string>

namespace wardlark::test {

inline const std::string kMouthPanel = "Canvas/PopUps/MouthBacteriaPanel";

inline LevelPlan MouthGamePlan(json gameChanges = json::object()) {
    json game = {{"parentItem", ToolPath("MouthLight")}, {"minBacteriaAnimationSpeed", 0},
                 {"maxBacteriaAnimationSpeed", 0},       {"minBacteriaCreationTime", 1000},
                 {"maxBacteriaCreationTime", 1000},      {"pointsForLevelComplete", 3}};
    game.update(gameChanges);
    json overrides = {
        {"", {{"MouthBacteriaItemGameManager", game}}},
        {"SubItems/MouthSubTool", {{"HoldItemOverItem", {{"parentItem", ToolPath("MouthLight")}}}}},
        {"Bacterias/Placed1/Jumper", {{"Animator", {{"speed", 0}}}}},
        {"Bacterias/Placed2/Jumper", {{"Animator", {{"speed", 0}}}}}};
    LevelPlan plan;
    plan.targets = {Target("Throat", 0, 150), Target("Dirt", 300, -300)};
    plan.popups = {{{"prefab", "MouthBacteriaPanel"}, {"overrides", overrides}}};
    plan.tools = {
        Tool("MouthLight", "ToolPanel",
             With(Candidates({"Throat"}, false, false), {{"itemPanel", kMouthPanel},
                                                         {"justOpensPopup", true},
                                                         {"thisItemOpensMiniGame", true}})),
        Tool("Sponge", "ToolHold", Candidates({"Dirt"}))};
    return plan;
}

class MouthGame : public ::testing::Test {
protected:
    MouthGame() { MouthBacteriaItemGameManager::ResetStatics(); }
    ~MouthGame() override { MouthBacteriaItemGameManager::ResetStatics(); }

    // Brings the light to the throat, lets it glide home and the game start.
    void Open(HoldLevel& s) {
        s.Grab("MouthLight");
        s.DragTo("Throat");
        ASSERT_TRUE(s.Find(kMouthPanel)->activeSelf());
        s.Release(60);
        game = MouthBacteriaItemGameManager::gameManager.get();
        ASSERT_NE(game, nullptr);
    }
    static wl::GameObject* Body(HoldLevel& s, const std::string& bacterium) {
        return s.Find(kMouthPanel + "/Bacterias/" + bacterium + "/Jumper/Bacterium");
    }
    static Bacteria* Germ(HoldLevel& s, const std::string& bacterium) {
        return Body(s, bacterium)->GetComponent<Bacteria>();
    }
    static wl::GameObject* Light(HoldLevel& s) { return s.Find(kMouthPanel + "/BlacknessHolder"); }
    // Puts the torch light over `bacterium` (or far off) for a few physics steps.
    void LightOn(HoldLevel& s, const std::string& bacterium) {
        Light(s)->transform().SetPosition(Body(s, bacterium)->transform().position());
        w.Frames(4);
    }
    void LightOff(HoldLevel& s) {
        Light(s)->transform().SetPosition({-30, 60, 0}); // canvas (-300, 600): above the mouth
        w.Frames(4);
    }
    void Tap(HoldLevel& s, const std::string& bacterium) {
        const wl::Vec2 at = HoldLevel::ScreenOf(Body(s, bacterium));
        s.Down(at);
        w.Frames(1);
        s.Up(at);
        w.Frames(1);
    }
    std::string Label(HoldLevel& s) const {
        return s.Find(kMouthPanel + "/Counter/Count")->GetComponent<wl::Text>()->text;
    }
    static std::string JumperState(HoldLevel& s, const std::string& bacterium) {
        return HoldLevel::State(s.Find(kMouthPanel + "/Bacterias/" + bacterium + "/Jumper"));
    }

    wl::test::TestWorld w;
    MouthBacteriaItemGameManager* game = nullptr;
};

} // namespace wardlark::test
