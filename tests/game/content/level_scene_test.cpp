// The real "Level" scene with the real prefabs: it loads for each of the nine
// patients without a mistake, the level registers and lays the patient's tools
// out where the layout tables put them, and the scene keeps the structure the
// level controller and the tools rely on.
#include "CaseName.h"
#include "LevelSceneFixture.h"

#include "ScriptRun.h"
#include "ToolTargets.h"
#include "engine/anim/ControllerParser.h"
#include "engine/core/Assets.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace wardlark::test {
namespace {

// LevelManager.allItems in the order Levels.xml indexes it.
const std::vector<std::string> kAllItems = {
    "Sponge",       "Creme",        "Spray",       "Laser",        "Powder",         "Dryer",
    "SnowShovel",   "IceHammer",    "MagicPotion", "NailTool",     "Scissors",       "Syringe",
    "XRay",         "Needle",       "PlasterBox",  "Stethoscope",  "BloodPressure",  "Thermometer",
    "ReflexHammer", "Electroshock", "Camera",      "Blanket",      "MouthLight",     "Filling",
    "ThroatSpray",  "Syrup",        "Glass",       "DressingItem", "SoreThroatSpray"};

// The phase view a tool of allItems works in: 0-11 the hand, 12-21 the arm and
// chest, 22-26 and 28 (the throat in the dark) the mouth, 27 the dressing.
int PhaseOfTool(int index) {
    if (index <= 11) return 0;
    if (index <= 21) return 1;
    if (index <= 26 || index == 28) return 2;
    return 3;
}

// The state names of an animator's controller file, read from the assets (an
// animator on an object that was never active has not read its controller).
bool ControllerHasState(const wl::Animator& animator, const std::string& state) {
    const auto loaded = wl::LoadControllerFile(wl::AssetCatalog::AssetsRoot() + "/anim/" +
                                               animator.controller.name + ".json");
    if (!loaded) return false;
    for (const auto& s : loaded.controller->states)
        if (wl::ResolveStateName(s.name, animator.gameObject().name) == state) return true;
    return false;
}

using wl::test::Joined;

class LevelForPatient : public ::testing::TestWithParam<int> {};

TEST_P(LevelForPatient, LoadsRegistersAndLaysTheToolsOut) {
    const int patient = GetParam();
    wl::test::TestWorld w;
    LevelScene scene(w, patient);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
    LevelManager* level = scene.level;
    ASSERT_NE(level, nullptr) << "the level did not register";
    EXPECT_EQ(level, scene.Find(kMover)->GetComponent<LevelManager>());
    EXPECT_EQ(level->phaseQuests, (std::vector<int>{3, 3, 3, 1}));
    ASSERT_EQ(level->thisCharacterItemsIndices.size(), 10u);

    // The patient: one copy of this patient's template in the holder, arriving sad.
    wl::GameObject* holder = scene.Find(kMover + "/CharacterHolder");
    ASSERT_EQ(holder->transform().childCount(), 1);
    const wl::GameObject& copy = holder->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copy.name, "Patient" + std::to_string(patient));
    ASSERT_NE(level->characterAnimator.get(), nullptr);
    EXPECT_EQ(&level->characterAnimator->gameObject(), &copy.transform().GetChild(0)->gameObject());
    EXPECT_TRUE(level->characterAnimator->IsInState("CharacterSad"));

    // The rows: three tools 200 apart around each phase's centre (720 per
    // phase), the dressing alone in the last; the shared marks beside the first
    // row's tools and the dressing.
    std::vector<wl::GameObject*> listed;
    for (int k = 0; k < 10; ++k) {
        wl::GameObject& tool = level->ToolAtListPosition(k);
        listed.push_back(&tool);
        const float x = k < 9 ? 720.0f * static_cast<float>(k / 3) + 200.0f * (k % 3 - 1) : 2160.0f;
        EXPECT_EQ(tool.transform().localPosition.x, x) << tool.name << " at list position " << k;
        EXPECT_EQ(tool.transform().localPosition.y, -600.0f) << tool.name;
    }
    EXPECT_EQ(listed[9]->name, "DressingItem");
    for (int m = 0; m < 3; ++m) {
        const wl::Vec3 at = level->finishedItemsMarkers[m]->transform().localPosition;
        EXPECT_EQ(at.x, listed[m]->transform().localPosition.x + 45) << "mark " << m;
        EXPECT_EQ(at.y, -635.0f) << "mark " << m;
    }
    const wl::Vec3 mark3 = level->finishedItemsMarkers[3]->transform().localPosition;
    EXPECT_EQ(mark3.x, 2205.0f);
    EXPECT_EQ(mark3.y, -635.0f);

    // The dressing waits for the tools at list positions 6 and 7.
    auto* dressing = scene.Tool("DressingItem")->GetComponent<DressingItem>();
    ASSERT_EQ(dressing->lastTwoItems.size(), 2u);
    EXPECT_EQ(dressing->lastTwoItems[0].get(), listed[6]);
    EXPECT_EQ(dressing->lastTwoItems[1].get(), listed[7]);

    // The tools the patient does not use go with every candidate target.
    std::vector<wl::Ref<wl::GameObject>> unlisted, theirTargets;
    for (const auto& item : level->allItems) {
        wl::GameObject* tool = item.get();
        ASSERT_NE(tool, nullptr);
        if (std::find(listed.begin(), listed.end(), tool) != listed.end()) continue;
        unlisted.emplace_back(tool);
        for (wl::GameObject* t : TargetsOf(*tool))
            theirTargets.emplace_back(t);
    }
    EXPECT_EQ(unlisted.size(), level->allItems.size() - 10);
    w.Frames(2);
    for (const auto& tool : unlisted)
        EXPECT_EQ(tool.get(), nullptr) << "an unused tool is still there";
    for (const auto& target : theirTargets)
        EXPECT_EQ(target.get(), nullptr) << "an unused tool's target is still there";
    // On the screen the first row stands 40 px above the bottom edge.
    for (wl::GameObject* tool : listed)
        EXPECT_TRUE(tool->activeInHierarchy()) << tool->name;
    for (int k = 0; k < 3; ++k) {
        const wl::Vec2 at = LevelScene::CanvasOf(*listed[k]);
        EXPECT_NEAR(at.x, 200.0f * static_cast<float>(k - 1), 0.01f) << listed[k]->name;
        EXPECT_NEAR(at.y, -600.0f, 0.01f) << listed[k]->name;
    }
    EXPECT_TRUE(w.Errors().empty()) << Joined(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(NinePatients, LevelForPatient, ::testing::Range(0, 9),
                         wl::test::CaseName{"Patient"});

// The structure the level controller, the tools and the menu manager find by
// path or rely on, read right after the load (before the unused tools go).
TEST(LevelScene, KeepsTheStructureTheCodeReliesOn) {
    wl::test::TestWorld w;
    LevelScene scene(w, 0);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    LevelManager* level = scene.level;
    ASSERT_NE(level, nullptr);

    // The menu manager's paths.
    wl::GameObject* canvas = scene.Find("Canvas");
    auto* menu = canvas->GetComponent<MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->currentMenu.get(), nullptr);
    EXPECT_EQ(level->menuManager.get(), menu);
    ASSERT_NE(scene.Find("Canvas/TopLimit"), nullptr);
    EXPECT_EQ(scene.Find("Canvas/TopLimit")->transform().parent(), &canvas->transform());
    for (const char* text :
         {"Canvas/PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader",
          "Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/"
          "TextMessage"}) {
        ASSERT_NE(scene.Find(text), nullptr) << text;
        EXPECT_NE(scene.Find(text)->GetComponent<wl::Text>(), nullptr) << text;
    }
    for (const char* popup : {"PlastersPopup", "ThermometersPopup"})
        EXPECT_NE(scene.Find(std::string("Canvas/PopUps/") + popup), nullptr) << popup;
    EXPECT_EQ(menu->plastersPopup.get(), scene.Find("Canvas/PopUps/PlastersPopup"));
    EXPECT_EQ(menu->thermometersPopup.get(), scene.Find("Canvas/PopUps/ThermometersPopup"));
    wl::GameObject* loading = menu->loadingHolder.get();
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->GetComponent<wl::CanvasGroup>(), nullptr);
    ASSERT_GT(loading->transform().childCount(), 0);
    const auto* curtain =
        loading->transform().GetChild(0)->gameObject().GetComponent<wl::Animator>();
    ASSERT_NE(curtain, nullptr);
    EXPECT_TRUE(curtain->HasState("LoadingArriving") && curtain->HasState("LoadingDeparting"));

    // Every tool, in allItems order, a direct child of the inner items holder,
    // which starts with the shared mark 3; the other marks are children too.
    wl::GameObject* inner = level->innerItemsHolder.get();
    ASSERT_EQ(inner, scene.Find(kInnerItems));
    ASSERT_EQ(level->allItems.size(), kAllItems.size());
    for (std::size_t i = 0; i < kAllItems.size(); ++i) {
        const wl::GameObject* tool = level->allItems[i].get();
        ASSERT_NE(tool, nullptr) << i;
        EXPECT_EQ(tool->name, kAllItems[i]) << "allItems element " << i;
        EXPECT_EQ(tool->transform().parent(), &inner->transform()) << tool->name;
        EXPECT_NE(tool->name, "Item6");
    }
    ASSERT_EQ(level->finishedItemsMarkers.size(), 4u);
    EXPECT_EQ(&inner->transform().GetChild(0)->gameObject(), level->finishedItemsMarkers[3].get());
    for (const auto& mark : level->finishedItemsMarkers) {
        EXPECT_EQ(mark->transform().parent(), &inner->transform());
        EXPECT_TRUE(mark->GetComponent<wl::Animator>()->HasState("ItemDoneAnimation"));
    }

    // Each tool's targets live in the view of its phase, and each spot picture
    // is a child of its target.
    ASSERT_EQ(level->phasesHolder.size(), 4u);
    for (std::size_t i = 0; i < kAllItems.size(); ++i) {
        const wl::GameObject& tool = *level->allItems[i];
        const wl::GameObject* view = level->phasesHolder[PhaseOfTool(static_cast<int>(i))].get();
        const auto targets = TargetsOf(tool);
        EXPECT_FALSE(targets.empty()) << tool.name << " has no targets";
        for (const wl::GameObject* t : targets)
            EXPECT_TRUE(IsBelow(t, view)) << tool.name << "'s target " << t->Path();
        if (const auto* hold = tool.GetComponent<HoldItemOverItem>()) {
            for (std::size_t k = 0; k < hold->fadeoutImages.size(); ++k)
                EXPECT_TRUE(
                    IsBelow(&hold->fadeoutImages[k]->gameObject(), hold->targetItems[k].get()))
                    << tool.name << " spot " << k;
            for (std::size_t k = 0; k < hold->allFadeoutImages.size(); ++k)
                EXPECT_TRUE(IsBelow(&hold->allFadeoutImages[k]->gameObject(),
                                    hold->allTargetItems[k].get()))
                    << tool.name << " candidate spot " << k;
        }
    }
    EXPECT_EQ(scene.Find(kViews)->transform().childCount(), 4);

    // The patient templates: nine, active, under an inactive holder.
    ASSERT_EQ(level->characters.size(), 9u);
    for (const auto& tmpl : level->characters) {
        ASSERT_NE(tmpl.get(), nullptr);
        EXPECT_TRUE(tmpl->activeSelf()) << tmpl->name;
        EXPECT_FALSE(tmpl->transform().parent()->gameObject().activeSelf());
        EXPECT_NE(tmpl->GetComponent<wl::RectTransform>(), nullptr) << tmpl->name;
        const auto* moods =
            tmpl->transform().GetChild(0)->gameObject().GetComponent<wl::Animator>();
        ASSERT_NE(moods, nullptr) << tmpl->name;
        for (const char* mood :
             {"CharacterIdle", "CharacterSad", "CharacterHappy", "CharacterClothes"})
            EXPECT_TRUE(ControllerHasState(*moods, mood)) << tmpl->name << " " << mood;
    }

    // The animators the level plays on.
    for (const char* state : {"Phase1To2", "Phase2To3", "Phase3To4", "Phase3To2", "Phase2To1"})
        EXPECT_TRUE(level->phasesAnimator->HasState(state)) << state;
    EXPECT_EQ(&level->phasesAnimator->gameObject(), &level->gameObject())
        << "the phase changes' ActivatePhase event must reach the level controller";
    EXPECT_TRUE(level->handAnimator->IsInState("BackToFrontTurn"));
    EXPECT_TRUE(level->handAnimator->HasState("FrontToBackTurn"));
    const wl::GameObject* settings = level->settingsButtonHolder.get();
    const auto* bar = settings->transform().GetChild(0)->gameObject().GetComponent<wl::Animator>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->HasState("OpenSettings") && bar->HasState("CloseSettings"));
    const wl::GameObject* clock = level->clockAnimationHolder.get();
    EXPECT_FALSE(clock->activeSelf());
    EXPECT_TRUE(ControllerHasState(
        *clock->transform().GetChild(0)->gameObject().GetComponent<wl::Animator>(),
        "SmallClockActive"));

    // The buttons: the phase buttons with their visibility groups, the next
    // ones hidden and the previous one see-through.
    EXPECT_FALSE(level->nextPhaseButton->activeSelf());
    EXPECT_NE(level->nextPhaseButton->GetComponent<wl::CanvasGroup>(), nullptr);
    EXPECT_FALSE(level->nextPatientButton->activeSelf());
    const auto* previous = level->previousPhaseButton->GetComponent<wl::CanvasGroup>();
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->alpha, 0.0f);
    EXPECT_FALSE(previous->interactable);
    EXPECT_FALSE(previous->blocksRaycasts);
    EXPECT_NE(level->successParticleHolder.get(), nullptr);
    EXPECT_NE(level->sewingWoundImageHolder.get(), nullptr);
}

// The rules found by following the tools' code: a popup tool's work is
// finished by its popup when `justOpensPopup` is false, otherwise only by its
// own wait (a popup item never marks a target); a waiting tool that stays in
// the hand would follow the pointer once finished; a just-drag tool plays its
// sound only with `soundNeedsToPlayWhenOnTarget`. (Gliding onto the target
// before the popup is allowed: the popup counts the tool, once.)
TEST(LevelScene, ToolsFollowTheContentRules) {
    wl::test::TestWorld w;
    LevelScene scene(w, 0);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    for (const auto& item : scene.level->allItems) {
        const auto* hold = item->GetComponent<HoldItemOverItem>();
        if (!hold) continue;
        const std::string& name = item->name;
        EXPECT_FALSE(hold->animateWhenJustDragIsTrue) << name;
        if (hold->opensPopup) {
            EXPECT_TRUE(!hold->justOpensPopup || hold->needsWaitTime)
                << name << " is never finished";
            EXPECT_NE(hold->itemPopup.get(), nullptr) << name;
        }
        if (hold->justDragToAppropriatePlace && !hold->soundName.empty()) {
            EXPECT_TRUE(hold->soundNeedsToPlayWhenOnTarget) << name << " would never be heard";
        }
        EXPECT_NE(hold->tutorialObjectHolder.get(), nullptr) << name;
        EXPECT_NE(hold->buttonsHolder.get(), nullptr) << name;
    }
}

} // namespace
} // namespace wardlark::test

namespace wardlark::test {
namespace {

// Every prefab checks clean on its own; paths from the scene's root
// ("/Canvas/...") are left to the scenes that place the prefab.
TEST(LevelScene, EveryPrefabChecksCleanOnItsOwn) {
    wl::test::TestWorld w;
    int checked = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(wl::AssetCatalog::AssetsRoot() + "/prefabs")) {
        if (entry.path().extension() != ".json") continue;
        ++checked;
        for (const wl::LoadIssue& issue :
             wl::SceneLoader::CheckPrefab(entry.path().stem().string()))
            ADD_FAILURE() << issue.ToString();
    }
    EXPECT_GT(checked, 40);
}

} // namespace
} // namespace wardlark::test
