/*
 * Builds a complete treatment level from plain objects, so that level tests run without a scene
 * file. A test makes a LevelsFile from the text of LevelXml and LevelsXml, then a LevelScene,
 * whose constructor creates the tools, marks, patients and buttons and wires them into a
 * LevelManager on an inactive object. Nothing of the controller's set-up runs until Start
 * activates that object, so sounds, ads or changed fields can be put in place first. The scene
 * borrows the test world and shares the static state of LevelManager and GlobalVariables, which it
 * resets on both construction and destruction.
 */
#pragma once
// A small treatment level built in code: tools of chosen kinds with their own
// done marks and candidate targets, the shared done marks, nine patient
// pictures, the dressing tool, the phase buttons and views, and a Levels.xml
// written to a scratch folder for the "Levels" resource.
#include "Animation.h"
#include "SoundManagerStage.h"
#include "Sounds.h"
#include "TestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ControllerLibrary.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/audio/AudioOutput.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/services/AdsManager.h"
#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TapingItem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace wardlark::test {

// The "Levels" resource for one test: the text is written to a scratch folder
// that the resources are read from until the fixture goes.
class LevelsFile {
public:
    explicit LevelsFile(const std::string& xml) {
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // several fixtures in one process apart.
        folder_ =
            std::filesystem::temp_directory_path() /
            ("wardlark-levels-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(folder_);
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the resources are pointed at the folder.
        std::ofstream(folder_ / "Levels.xml") << xml;
        wl::Resources::SetRoot(folder_);
    }
    ~LevelsFile() {
        // The root is given back before the folder is deleted, so the resources never point at a
        // removed folder. The error_code form of remove_all reports a failed deletion without
        // throwing, which a destructor must not do.
        wl::Resources::SetRoot({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A copy would own the same folder, and whichever was destroyed first would delete it under
    // the other.
    LevelsFile(const LevelsFile&) = delete;
    LevelsFile& operator=(const LevelsFile&) = delete;

private:
    static inline int counter_ = 0;
    std::filesystem::path folder_;
};

// One level element; the dependency lists default to one -1 per itemsList piece.
inline std::string LevelXml(const std::string& id, const std::string& phases,
                            const std::string& perPhase, const std::string& items,
                            std::string dependsOn = "", std::string needsBefore = "") {
    // The number of pieces is the number of commas plus one: items "0,1,2" has two commas, so the
    // list becomes "-1,-1,-1". Empty items still count as one piece.
    if (dependsOn.empty()) {
        std::size_t pieces = 1;
        for (char c : items)
            pieces += c == ',';
        for (std::size_t i = 0; i < pieces; ++i)
            dependsOn += i == 0 ? "-1" : ",-1";
    }
    // This copies the list after its default is filled in, so a caller who passes only dependsOn
    // gets that same list in both elements.
    if (needsBefore.empty()) needsBefore = dependsOn;
    return "<level id=\"" + id + "\"><numberOfPhases>" + phases +
           "</numberOfPhases><itemsPerPhase>" + perPhase + "</itemsPerPhase><itemsList>" + items +
           "</itemsList><itemDependsOnThisItemList>" + dependsOn +
           "</itemDependsOnThisItemList><itemThatNeedsToBeDoneBeforeThisOne>" + needsBefore +
           "</itemThatNeedsToBeDoneBeforeThisOne></level>";
}

inline std::string LevelsXml(const std::string& levels) {
    return "<?xml version=\"1.0\"?><xml>" + levels + "</xml>";
}

// Which use components a tool gets beside its ItemDragScript. Both puts the two on one tool with a
// shared mark and shared targets; Neither leaves it without components, mark or targets.
enum class Kind { Hold, Tap, Both, Neither };

inline constexpr wl::Vec3 kUnmoved{999, 999, 0}; // where every own done mark starts

// The world is held by reference and must outlive the scene, so a fixture declares it first. Tool
// i of the scene is built from kinds[i].
struct LevelScene {
    LevelScene(wl::test::TestWorld& world, const std::vector<Kind>& kinds) : w(world) {
        // Set before the first Animated call below, so that the controller name used there refers
        // to the test fixtures.
        wl::ControllerLibrary::SetRoot(std::string(WARDLARK_TEST_FIXTURES) +
                                       "/game/level/fixtures");
        wl::Preferences::Open("");
        // Statics outlive a test, so values left by an earlier one are cleared before anything
        // here is built.
        GlobalVariables::ResetStatics();
        LevelManager::ResetStatics();

        toolsHolder = w.Object("Tools");
        wl::GameObject* marks = w.Object("Marks");
        wl::GameObject* targetsHolder = w.Object("Targets");
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            wl::GameObject* tool = w.Object("Tool" + std::to_string(i), toolsHolder);
            tool->transform().localPosition = {-5000, -5000, 0};
            tool->transform().localScale = {0.8f, 0.8f, 1};
            tool->AddComponent<ItemDragScript>();
            wl::GameObject* mark = nullptr;
            std::vector<wl::GameObject*> candidates;
            if (kinds[i] != Kind::Neither) {
                mark = Animated("Mark" + std::to_string(i), marks);
                // All own marks start at the same far-off place, so a test can tell a placed mark
                // from an untouched one by comparing with kUnmoved.
                mark->transform().localPosition = kUnmoved;
                for (int t = 0; t < 2; ++t)
                    candidates.push_back(w.Object(
                        "Target" + std::to_string(i) + "_" + std::to_string(t), targetsHolder));
            }
            // The components hold wl::Ref lists while the test keeps raw pointers; the range
            // constructor converts each element.
            std::vector<wl::Ref<wl::GameObject>> candidateRefs(candidates.begin(),
                                                               candidates.end());
            if (kinds[i] == Kind::Hold || kinds[i] == Kind::Both) {
                auto* hold = tool->AddComponent<HoldItemOverItem>();
                hold->finishedUsingItemMarkHolder = mark;
                hold->allTargetItems = candidateRefs;
            }
            if (kinds[i] == Kind::Tap || kinds[i] == Kind::Both) {
                auto* tap = tool->AddComponent<TapingItem>();
                tap->finishedUsingItemMarkHolder = mark;
                tap->allTargetItems = candidateRefs;
            }
            tools.push_back(tool);
            // Pushed even when null, so tools, ownMarks and targets stay in step and one index
            // fits all three. For Kind::Neither the mark is null and the target list is empty.
            ownMarks.push_back(mark);
            targets.push_back(candidates);
        }
        for (int m = 0; m < 4; ++m) {
            sharedMarks.push_back(Animated("SharedMark" + std::to_string(m), marks));
            sharedMarks.back()->transform().localPosition = kUnmoved;
        }

        wl::GameObject* templates = w.Object("Patients");
        for (int p = 0; p < 9; ++p) {
            wl::GameObject* picture = w.InactiveObject("Patient" + std::to_string(p), templates);
            // Scale and position differ per patient, so a test can see whose values were used:
            // patient 3 has an x scale of 0.8 and an anchored x of 30.
            picture->transform().localScale = {0.5f + 0.1f * static_cast<float>(p), 0.5f, 1};
            picture->AddComponent<wl::RectTransform>()->anchoredPosition = {
                10.0f * static_cast<float>(p), -40};
            Animated("Body", picture);
            picture->SetActive(true);
            patients.push_back(picture);
        }
        characterHolder = w.Object("CharacterHolder");
        characterHolder->transform().localPosition = {3, 4, 0};
        wound = w.Object("SewingWound")->AddComponent<wl::Image>();

        dressing = w.Object("DressingItem");
        dressing->AddComponent<HoldItemOverItem>();
        auto* dressingItem = dressing->AddComponent<DressingItem>();
        dressingPicture = w.Object("Picture", dressing)->AddComponent<wl::Image>();
        dressingItem->itemImageHolder = dressingPicture;

        particles = w.Object("SuccessParticles");
        particles->AddComponent<wl::ParticleEffect>();
        nextPhase = w.Object("NextPhaseButton");
        nextPhase->AddComponent<wl::CanvasGroup>();
        // Starts hidden, so a test that finds it active knows that the level showed it. The
        // previous-phase button is left active here.
        nextPhase->SetActive(false);
        previousPhase = w.Object("PreviousPhaseButton");
        previousPhase->AddComponent<wl::CanvasGroup>();
        nextPatient = w.Object("NextPatientButton");
        nextPatient->SetActive(false);
        phases = Animated("Phases");
        for (int v = 0; v < 4; ++v)
            views.push_back(w.Object("PhaseView" + std::to_string(v)));
        settings = w.Object("Settings");
        Animated("Bar", settings);
        clock = w.Object("Clock");
        Animated("Face", clock);
        clock->SetActive(false);
        hand = Animated("Hand");

        // The object stays inactive while the fields below are filled, because activating it runs
        // the controller's set-up, which must find them wired. Start does that later.
        levelObject = w.InactiveObject("LevelManager");
        level = levelObject->AddComponent<LevelManager>();
        level->distanceBetweenPhases = 720;
        level->allItems.assign(tools.begin(), tools.end());
        level->finishedItemsMarkers.assign(sharedMarks.begin(), sharedMarks.end());
        level->characters.assign(patients.begin(), patients.end());
        level->characterHolder = characterHolder;
        level->sewingWoundImageHolder = wound;
        // Colours and sprites follow the order of the patients: index 4 has a red part of 0.4 and
        // the sprite "dressing4".
        for (int p = 0; p < 9; ++p) {
            level->sewingWoundColours.push_back({0.1f * static_cast<float>(p), 0.2f, 0.3f, 1});
            level->dressingSprites.push_back(wl::Sprite{"dressing" + std::to_string(p)});
        }
        level->successParticleHolder = particles;
        level->phasesHolder.assign(views.begin(), views.end());
        level->previousPhaseButton = previousPhase;
        level->nextPhaseButton = nextPhase;
        level->phasesAnimator = phases->GetComponent<wl::Animator>();
        level->nextPatientButton = nextPatient;
        level->innerItemsHolder = toolsHolder;
        level->settingsButtonHolder = settings;
        level->clockAnimationHolder = clock;
        level->handAnimator = hand->GetComponent<wl::Animator>();
    }

    // Puts the shared roots and statics back for the next test. The objects are not deleted here,
    // since they were made through the world.
    ~LevelScene() {
        wl::ControllerLibrary::ResetRoot();
        LevelManager::ResetStatics();
        GlobalVariables::ResetStatics();
    }

    // Runs the controller's creation-time set-up.
    void Start() { levelObject->SetActive(true); }
    // Compares with this scene's own controller, so a registration left by another one does not
    // count.
    bool Registered() const { return LevelManager::levelManager.get() == level; }

    // A new ads manager; interstitials are counted from here on.
    AdsManager* AddAds() {
        wl::GameObject* ads = w.InactiveObject("AdsManager");
        auto* manager = ads->AddComponent<AdsManager>();
        ads->SetActive(true);
        return manager;
    }

    // A sound manager with the two sources the level plays.
    void AddSounds() {
        // Clears the static state before a new manager is added, so nothing from an earlier one
        // carries over.
        SoundManager::ResetStatics();
        AddSoundManager(w, {{"BigParticle", &SoundManager::bigParticle},
                            {"SmallClockSound", &SoundManager::smallClockSound}});
    }

    // How often the sound `name` was started so far.
    int Plays(const std::string& name) { return wl::test::Plays(w.world(), name); }

    static wl::Animator* Anim(wl::GameObject* o) { return o->GetComponent<wl::Animator>(); }
    static std::string State(wl::GameObject* o) { return wl::test::StateOf(o); }
    static wl::Vec3 Local(const wl::GameObject* o) { return o->transform().localPosition; }
    // Gives null when tool i has no such component, which MarkOf relies on. The index itself is
    // not checked and must be below tools.size().
    HoldItemOverItem* Hold(int i) const {
        return tools[static_cast<std::size_t>(i)]->GetComponent<HoldItemOverItem>();
    }
    TapingItem* Tap(int i) const {
        return tools[static_cast<std::size_t>(i)]->GetComponent<TapingItem>();
    }
    // Reads the mark from the component rather than from ownMarks, so it follows a test that
    // assigns another mark. With Kind::Both the hold component is asked first; with Kind::Neither
    // the result is null.
    wl::GameObject* MarkOf(int i) const {
        if (auto* hold = Hold(i)) return hold->finishedUsingItemMarkHolder.get();
        if (auto* tap = Tap(i)) return tap->finishedUsingItemMarkHolder.get();
        return nullptr;
    }

    // An object whose animation controller holds every state the level plays.
    wl::GameObject* Animated(const std::string& name, wl::GameObject* parent = nullptr) {
        // The controller is assigned while the object is inactive, so the animator already has it
        // when the object is activated.
        wl::GameObject* o = w.InactiveObject(name, parent);
        o->AddComponent<wl::Animator>()->controller = wl::ControllerAsset{"LevelTest"};
        o->SetActive(true);
        return o;
    }

    wl::test::TestWorld& w;
    wl::GameObject* levelObject = nullptr;
    LevelManager* level = nullptr;
    wl::GameObject* toolsHolder = nullptr;
    std::vector<wl::GameObject*> tools;
    // Runs parallel to tools, with null for a tool of Kind::Neither.
    std::vector<wl::GameObject*> ownMarks;
    std::vector<std::vector<wl::GameObject*>> targets;
    std::vector<wl::GameObject*> sharedMarks;
    std::vector<wl::GameObject*> patients;
    wl::GameObject* characterHolder = nullptr;
    wl::Image* wound = nullptr;
    wl::GameObject* dressing = nullptr;
    wl::Image* dressingPicture = nullptr;
    wl::GameObject* particles = nullptr;
    wl::GameObject* nextPhase = nullptr;
    wl::GameObject* previousPhase = nullptr;
    wl::GameObject* nextPatient = nullptr;
    wl::GameObject* phases = nullptr;
    std::vector<wl::GameObject*> views;
    wl::GameObject* settings = nullptr;
    wl::GameObject* clock = nullptr;
    wl::GameObject* hand = nullptr;
};

// Ten tools for the four-phase layout 3,3,3,1: holds, with taps at 4 and 8.
inline std::vector<Kind> TenTools() {
    // The layout gives tools 0 to 2 to phase 0, 3 to 5 to phase 1, 6 to 8 to phase 2 and 9 to
    // phase 3, so the taps are the middle tool of phase 1 and the last of phase 2.
    return {Kind::Hold, Kind::Hold, Kind::Hold, Kind::Hold, Kind::Tap,
            Kind::Hold, Kind::Hold, Kind::Hold, Kind::Tap,  Kind::Hold};
}

// No dependency lists are passed, so both are filled with ten -1 entries, one per tool.
inline const std::string kFourPhases =
    LevelsXml(LevelXml("1", "4", "3,3,3,1", "0,1,2,3,4,5,6,7,8,9"));

} // namespace wardlark::test
