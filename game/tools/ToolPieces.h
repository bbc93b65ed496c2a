#pragma once
// The pieces the hold tool and the tap tool share: calls on designer-set
// objects, the random choice of targets over aligned candidate lists, the
// indicators, the tutorial panel and button bar, the check icon, the done mark,
// the tool's two looks, the patient's mood, the movement lock of the other
// tools, the glide onto a point and the blink. The level controller uses the
// same calls for its own designer-set objects.
//
// Naming rule for the calls on designer-set objects: each comes in two forms
// of one name. The form with a trailing `what` needs its object and logs one
// error line naming `what` when it is missing (a What: give the component and
// its field, so a call that succeeds builds no name); the form without skips
// quietly an object the designer may leave out. Either way the game goes on.
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/core/What.h"

#include <functional>
#include <string_view>
#include <vector>

namespace wl {
class Animator;
class Component;
class GameObject;
class Image;
class Transform;
class World;
} // namespace wl

namespace wardlark::pieces {

// ---------------------------------------------------------------- designer-set objects

// The direct child of that name; nullptr when `object` is null or has none.
wl::GameObject* Child(wl::GameObject* object, std::string_view name);
// The animation controller on the first child of `object`.
wl::Animator* FirstChildAnimator(wl::GameObject* object);
wl::Animator* FirstChildAnimator(wl::GameObject* object, const What& what);
// Plays `state` on layer 0 from its start.
void Play(wl::Animator* animator, std::string_view state);
void Play(wl::Animator* animator, std::string_view state, const What& what);
// Plays `state` on the animation controller of `object` itself.
void PlayOn(wl::GameObject* object, std::string_view state, const What& what);
void SetActive(wl::GameObject* object, bool active);
void SetActive(wl::GameObject* object, bool active, const What& what);
// Shows (alpha 1, interactable, blocks the pointer) or hides (alpha 0, neither)
// the visibility group of `object`.
enum class Group { Hidden, Visible };
void ShowGroup(wl::GameObject* object, Group group, const What& what);
// Plays the particle effect on `object` itself.
void PlayParticles(wl::GameObject* object, const What& what);
// Plays or stops the particle effect of the child "ParticleHolder" of `object`.
void PlayParticlesOf(wl::GameObject* object);
void StopParticlesOf(wl::GameObject* object);
// The animation controller of the target's child "AnimationHolder", or nullptr.
wl::Animator* AnimationHolderOf(wl::GameObject* target);
// The target's "AnimationHolder" plays the state named by the target's name
// followed by "Active"; logged, naming the tool, when it has no controller.
void PlayTargetActive(const wl::Component& tool, wl::GameObject& target);
// Hides the target's picture (its child "AnimationHolder").
void HideTargetPicture(wl::GameObject* target);
// Plays "SmallParticle" and the particles of the target's "ParticleHolder".
void SmallParticlesOn(wl::GameObject* target);

// ---------------------------------------------------------------- targets

// Index of `item` in `list`, or -1 (also for no item).
template <class T> int IndexOf(const std::vector<wl::Ref<T>>& list, const T* item) {
    if (!item) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return static_cast<int>(i);
    return -1;
}

// True when every entry is true (also for none).
bool AllDone(const std::vector<bool>& done);

// Whether the tool on `tool` is finished: its hold-over-target component's
// targets are all finished, or else its tap component's; an object with
// neither counts as finished.
bool IsToolFinished(const wl::GameObject& tool);

// The tool's own animation controller: its hold component's `anim`, else its
// tap component's; nullptr for neither.
wl::Animator* ToolAnimator(const wl::GameObject& tool);

// The number of targets a tool draws: `min` when the bounds are equal,
// otherwise a uniform draw from min to max - 1.
int TargetCount(wl::World& world, int min, int max);

// A tool's candidate lists, index-aligned, and the lists of the chosen ones.
// Indicators and pictures are moved only where given (non-null).
struct CandidateLists {
    std::vector<wl::Ref<wl::GameObject>>& targets;
    std::vector<wl::Ref<wl::GameObject>>& chosenTargets;
    std::vector<wl::Ref<wl::GameObject>>* indicators = nullptr;
    std::vector<wl::Ref<wl::GameObject>>* chosenIndicators = nullptr;
    std::vector<wl::Ref<wl::Image>>* pictures = nullptr;
    std::vector<wl::Ref<wl::Image>>* chosenPictures = nullptr;
    std::string_view owner = ""; // names the lists in errors ("the dependent tool's ")
};

// Moves candidate i of every given list to the end of its chosen list, so the
// lists shrink together and stay aligned. Raises a ScriptError naming a list
// that has no element i.
void MoveCandidate(const CandidateLists& lists, int i);

// Draws `count` candidates at random, moving each, and tells `picked` each
// pick: an index into the lists as they were at that moment. Raises a
// ScriptError when the candidates run out (the picks before stay).
void DrawCandidates(wl::World& world, const CandidateLists& lists, int count,
                    const std::function<void(int)>& picked);

// Destroys every object in `objects` (the candidates not chosen).
void DestroyAll(wl::World& world, const std::vector<wl::Ref<wl::GameObject>>& objects);

// ---------------------------------------------------------------- indicators

enum class Indicators { All, Unfinished };
void ShowIndicators(const std::vector<wl::Ref<wl::GameObject>>& indicators,
                    const std::vector<bool>& done, Indicators which);
void HideIndicators(const std::vector<wl::Ref<wl::GameObject>>& indicators,
                    const std::vector<bool>& done, Indicators which);

// ---------------------------------------------------------------- the tool's panel and looks

// What a tool shows around itself; each tool builds it from its fields.
struct ToolParts {
    const wl::Component& tool; // names the tool in error lines
    wl::GameObject* tutorialPanel = nullptr;
    wl::GameObject* buttonBar = nullptr;
    wl::Image* tutorialPictureSlot = nullptr;
    const wl::Sprite* tutorialPicture = nullptr;
    wl::GameObject* checkIconHolder = nullptr; // its first child plays "CheckIcon..."
    wl::GameObject* doneMark = nullptr;
    wl::GameObject* activeLook = nullptr;
    wl::GameObject* inactiveLook = nullptr;
    bool makesPatientSad = false;
};

// The parts of a tool whose fields carry the tools' shared names (the hold
// tool and the tap tool).
template <class Tool> ToolParts PartsOf(const Tool& tool) {
    return {.tool = tool,
            .tutorialPanel = tool.tutorialObjectHolder.get(),
            .buttonBar = tool.buttonsHolder.get(),
            .tutorialPictureSlot = tool.tutorialImageHolder.get(),
            .tutorialPicture = &tool.thisItemTutorialImage,
            .checkIconHolder = tool.tutorialCheckImageObjectHolder.get(),
            .doneMark = tool.finishedUsingItemMarkHolder.get(),
            .activeLook = tool.activeItemGraphicsHolder.get(),
            .inactiveLook = tool.inactiveItemGraphicsHoler.get(),
            .makesPatientSad = tool.thisItemMakesCharacterSad};
}

// Gives the tutorial picture slot, which the tools share, room for this tool's
// picture name. Each tool's set-up calls it, so that picking a tool up puts its
// picture into the slot without the slot's name growing.
void MakeRoomForTutorialPicture(const ToolParts& parts);
// Hides the button bar and shows the tutorial panel.
void ShowTutorial(const ToolParts& parts);
// A tool is picked up: the indicators of its unfinished targets show, the
// tutorial panel shows with the tool's picture, and the check icon hides.
void ShowPickedUp(const ToolParts& parts, const std::vector<wl::Ref<wl::GameObject>>& indicators,
                  const std::vector<bool>& done);
// Hides the tutorial panel and shows the button bar again.
void HideTutorial(const ToolParts& parts);
// The check icon (the first child of the tool's tutorialCheckImageObjectHolder)
// plays `state`. The icon lies on the tutorial panel, and it is played only
// while the panel is open: a closed panel's icon cannot be seen, and it opens
// again in its first state, hidden ("CheckIconInvis"). A finished tool's wait,
// a popup choice or a mini-game may end after the panel has closed.
void PlayCheckIcon(const ToolParts& parts, std::string_view state);
// The same for a tool's holder of its check icon; logged, naming `what`, when
// the holder has no first child with an animation controller.
void PlayCheckIcon(wl::GameObject* checkIconHolder, std::string_view state, const What& what);
// Plays `state` on the done mark, from its start or at its end (the finished look at once).
enum class From { Start, End };
void PlayDoneMark(const ToolParts& parts, std::string_view state, From from = From::Start);
enum class Look { AtRest, Held };
void ShowLook(const ToolParts& parts, Look look);

// ---------------------------------------------------------------- the patient

// The registered level's patient plays `state`; logged when there is none.
void PlayMood(const wl::Component& tool, std::string_view state);
// A tool that made the patient sad lets it rest again, unless the patient is finished.
void PatientRests(const ToolParts& parts);

// ---------------------------------------------------------------- movement of the other tools

enum class ToolScale { Keep, Reset };
// Waits `delay` scaled seconds (0: until the next frame), resets the tool's
// scale when asked, then disables the drag components of the tool's parent's
// children (the tool among them) and of the level's outer tools.
wl::Sequence MovementLock(wl::Component& tool, double delay, ToolScale scale);
// Enables those drag components again, each set to glide home.
void FreeMovement(wl::Component& tool);
// The level's inner tools (the children of its innerItemsHolder) stop or may
// move again; logged when no level controller is registered.
void FreezeInnerTools(const wl::Component& tool);
void FreeInnerTools(const wl::Component& tool);

// The tool's drag component lets it go from a target and may send it home.
void LetGoFromTarget(wl::Component& tool);

// ---------------------------------------------------------------- glide and blink

// Where the goal of a glide is taken and the tool moved: in world positions;
// as the tool's local position, the goal being the target's local position
// less the tool's parent's (the two share a parent), z 0; or as the tool's
// local position toward a local point.
enum class GoalIn { World, ParentsFrame, Local };
// How far one step goes: at most `amount` units, or the share `amount` times
// the frame time (at most all) of the way that is left.
enum class StepRule { AtMost, ShareOfTheWay };
struct Glide {
    StepRule rule;
    float amount;
    double stepSeconds; // scaled seconds between two steps
    float arrival;      // within this (in x and y) the tool is placed on the goal
    GoalIn goalIn;
};
// Moves `tool` toward `target` in straight steps until it is within the
// arrival distance, then places it exactly on the goal. A sequence awaits it
// (`co_await pieces::GlideTo(...)`) and goes on when it ends. It ends early,
// leaving the tool where it is, when the target goes away; the caller sees
// that in its reference.
wl::Sequence GlideTo(wl::Transform& tool, wl::Ref<wl::GameObject> target, Glide glide);
// The same toward a fixed point (GoalIn::World or GoalIn::Local).
wl::Sequence GlideTo(wl::Transform& tool, wl::Vec3 point, Glide glide);

// Awaited like GlideTo. A tool takes the stage on a target: the tutorial panel shows, the other
// tools are frozen from the next frame on (lock "MovementLock"), the tool's
// drag component holds it (and may not send it home) and it glides onto the
// target. The caller goes on when the glide ends; its target reference tells
// whether the target is still there.
wl::Sequence TakeTheStage(wl::Component& tool, ToolParts parts, wl::Ref<wl::GameObject> target,
                          Glide glide, ToolScale lockScale);

// A tool shows that it must come first: its controller plays "ItemBlinking",
// unless it is blinking already (so a blink is not started again at every
// physics step).
void Blink(wl::Animator* toolAnimator);

} // namespace wardlark::pieces
