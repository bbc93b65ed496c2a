#pragma once
// The needle stitching panel (the game's prefab) in a small treatment level:
// the needle opens it on either of two cuts, and a sponge is the phase's
// other tool. The test draws the needle with the pointer, as a player does.
#include "../../tools/HoldTestScene.h"

#include "engine/physics/Zone.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/needle/NeedleControls.h"
#include "game/minigames/needle/NeedleScript.h"

#include <functional>
#include <string>

namespace wardlark::test {

inline const std::string kNeedlePanel = "Canvas/PopUps/NeedlePanel";

inline LevelPlan NeedleGamePlan() {
    LevelPlan plan;
    plan.targets = {Target("Cut1", -150, 150, "TargetWound"),
                    Target("Cut2", 150, 150, "TargetWound"), Target("Dirt", 300, -300)};
    plan.popups = {
        {{"prefab", "NeedlePanel"},
         {"overrides", {{"", {{"NeedleControls", {{"needleItem", ToolPath("Needle")}}}}}}}}};
    plan.tools = {
        Tool("Needle", "ToolHold",
             With(Candidates({"Cut1", "Cut2"}, false), {{"justDragToAppropriatePlace", true},
                                                        {"opensPanel", true},
                                                        {"itemPanel", kNeedlePanel},
                                                        {"justOpensPopup", true},
                                                        {"thisItemOpensMiniGame", true},
                                                        {"itemAnimatedWhenOverItem", false},
                                                        {"fadeout", false},
                                                        {"itemParticlePlayWhenOverItem", false},
                                                        {"soundNeedsToPlayWhenOnTarget", false}})),
        Tool("Sponge", "ToolHold", Candidates({"Dirt"}))};
    return plan;
}

class NeedleGame : public ::testing::Test {
protected:
    NeedleGame() { NeedleControls::ResetStatics(); }
    ~NeedleGame() override { NeedleControls::ResetStatics(); }

    // Brings the needle to `cut`, lets it glide home and the game start.
    void Open(HoldLevel& s, const std::string& cut) {
        s.Grab("Needle");
        s.DragTo(cut);
        ASSERT_TRUE(s.Find(kNeedlePanel)->activeSelf())
            << cut << ::testing::PrintToString(w.Errors());
        // The test scene's "PopUps" has no rectangle: the panel gets the screen's size.
        auto* rect = s.Find(kNeedlePanel)->GetComponent<wl::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->sizeDelta = {720, 1280};
        s.Release(60);
        game = s.Find(kNeedlePanel)->GetComponent<NeedleControls>();
        ASSERT_EQ(NeedleControls::needleControls.get(), game);
    }
    // Holds the finger on the panel at the zone's place until the needle is there.
    // With `until`, only until it holds (at most the same 30 frames).
    void Visit(HoldLevel& s, const std::string& zone, const std::function<bool()>& until = {}) {
        const wl::Vec2 at = HoldLevel::ScreenOf(w->FindPath(zone));
        if (!held_) {
            s.Down(at);
            held_ = true;
        } else {
            s.Move(at);
        }
        for (int f = 0; f < 30 && !(until && until()); ++f)
            w.Frames(1);
    }
    void Lift(HoldLevel& s) {
        s.Up({360, 100});
        held_ = false;
        w.Frames(1);
    }
    void StitchAll(HoldLevel& s) {
        for (const char* t : {"1", "2", "3"}) {
            Visit(s, std::string("Collider") + t + "1");
            Visit(s, std::string("Collider") + t + "2");
        }
        Lift(s);
    }
    wl::GameObject* Needle(HoldLevel& s) const { return s.Find(kNeedlePanel + "/Needle"); }
    std::string Thread(HoldLevel& s, int k) const {
        return HoldLevel::State(
            s.Find(kNeedlePanel + "/Skin/Rotator/Threads/Thread" + std::to_string(k)));
    }
    std::string Wound(HoldLevel& s) const {
        return HoldLevel::State(s.Find(kNeedlePanel + "/Skin/Rotator/Wound"));
    }
    static bool Shows(HoldLevel& s, const std::string& path) {
        return s.Find(path)->GetComponent<wl::Graphic>()->enabled();
    }

    wl::test::TestWorld w;
    NeedleControls* game = nullptr;

private:
    bool held_ = false;
};

} // namespace wardlark::test
