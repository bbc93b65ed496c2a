#include "game/minigames/potion/PotionScript.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Zone.h"
#include "game/audio/SoundManager.h"
#include "game/minigames/potion/MagicPotionManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <algorithm>

namespace wardlark {

namespace {
constexpr float kPouringZ = 14;
constexpr double kGlideStep = 0.01;
// To the pouring place: a share of 7 x the frame time of the way left every
// 0.01 s, until within 0.05 units (in x and y); then exactly there.
constexpr pieces::Glide kPourGlide{pieces::StepRule::ShareOfTheWay, 7, kGlideStep, 0.05f,
                                   pieces::GoalIn::World};
constexpr double kTipSeconds = 0.34;
constexpr double kPourSeconds = 0.52;
constexpr double kDripSeconds = 0.32;
constexpr double kBeforeAppear = 0.33;
constexpr float kReturnArrival = 2;
constexpr const char* kBlenderName = "BlenderImage";
} // namespace

WL_COMPONENT(PotionScript, 0) {
    t.Field("potionIndex", &PotionScript::potionIndex);
    t.Field("potion", &PotionScript::potion);
    t.Op("GoToPouringPositionAndPour", &PotionScript::GoToPouringPositionAndPour);
    t.Op("ReturnToStartPosition", &PotionScript::ReturnToStartPosition);
}

ItemDragScript* PotionScript::Drag() const {
    return GetComponent<ItemDragScript>();
}

void PotionScript::SetZone(bool on) {
    if (auto* zone = GetComponent<wl::Zone>()) zone->SetEnabled(on);
}

// The start is kept relative to the parent as well: the panel may still be
// growing in when the bottles see their first frame, so the world position of
// that moment is not where the bottle stands once the panel is open.
wl::Vec3 PotionScript::StartWorld() const {
    const wl::Transform* parent = transform().parent();
    return parent ? parent->TransformPoint(startLocal_) : startLocal_;
}

void PotionScript::OnFirstFrame() {
    startPosition = transform().position();
    startLocal_ = transform().localPosition;
    if (ItemDragScript* drag = Drag()) startSpeed = drag->draggingSpeed;
    pouring = false;
}

void PotionScript::OnEnable() {
    MagicPotionManager* manager = MagicPotionManager::magicPotionManager.get();
    if (!manager || !manager->firstTimeStarted) return;
    startPosition = StartWorld();
    transform().SetPosition(startPosition);
    if (!potion && potionUsed)
        if (auto* anim = GetComponent<wl::Animator>()) anim->Play("MissionPotionUsed", 0, 1);
}

void PotionScript::OnPointerDown(const wl::PointerEvent&) {
    MagicPotionManager* manager = MagicPotionManager::magicPotionManager.get();
    ItemDragScript* drag = Drag();
    if (potion && manager && !manager->pouringSequenceStarted &&
        !manager->makingPotionAutomatically) {
        if (drag) {
            drag->draggingSpeed = manager->potionsDraggingSpeed;
            drag->returningToStartPosition = false;
        }
        SetZone(true);
        return;
    }
    // The game holds the bottles still (a pour or a new mission is under way);
    // the bottle shakes to say "not now".
    if (drag) drag->draggingSpeed = 0;
    SetZone(false);
    if (potion && !pourUnderWay_)
        if (auto* anim = GetComponent<wl::Animator>(); anim && anim->HasState("PotionNotNow"))
            anim->Play("PotionNotNow");
}

void PotionScript::OnPointerUp(const wl::PointerEvent&) {
    if (potion && !pouring) Release();
}

void PotionScript::Release() {
    SetZone(false);
    if (ItemDragScript* drag = Drag()) {
        drag->isHoldingItem = false;
        drag->returningToStartPosition = true;
        drag->draggingSpeed = startSpeed;
    }
}

void PotionScript::OnOverlapEnter(wl::GameObject& other) {
    if (other.name != kBlenderName) return;
    MagicPotionManager* manager = MagicPotionManager::magicPotionManager.get();
    // A bottle the automatic potion is already pouring may reach the blender
    // after the previous pour has ended; it pours once.
    if (!manager || manager->pouringSequenceStarted || pourUnderWay_) return;
    pouring = true;
    if (ItemDragScript* drag = Drag()) drag->draggingSpeed = 0;
    SetZone(false);
    GoToPouringPositionAndPour();
}

void PotionScript::GoToPouringPositionAndPour() {
    StartSequence(Pour());
}

wl::Sequence PotionScript::Pour() {
    const wl::Ref<MagicPotionManager> manager = MagicPotionManager::magicPotionManager;
    if (!manager) {
        wl::Log::Errorf("{}: no potion game is running", DebugName());
        co_return;
    }
    pourUnderWay_ = true;
    manager->SetCloseButtonInteractable(false);
    manager->pouringSequenceStarted = true;
    if (ItemDragScript* drag = Drag()) drag->draggingSpeed = 0;

    if (wl::GameObject* place = manager->potionPouringPosition.get()) {
        const wl::Vec3 p = place->transform().position();
        co_await pieces::GlideTo(transform(), wl::Vec3{p.x, p.y, kPouringZ}, kPourGlide);
    } else {
        wl::Log::Errorf("{}: potionPouringPosition is not set; the bottle pours where it is",
                        manager->DebugName());
    }

    pieces::PlayOn(&gameObject(), "PotionPour", What(*this));
    co_await wl::Wait(kTipSeconds);

    SoundManager::PlaySound("FruitInBlenderSound");
    wl::Transform* first = transform().GetChild(0);
    auto* stream = first ? first->gameObject().GetComponent<wl::ParticleEffect>() : nullptr;
    if (!stream)
        wl::Log::Errorf("{}: the bottle's first child has no particle effect", DebugName());
    if (manager) manager->ChangeLiquidColor(stream ? stream->startColor : wl::Color{});
    co_await wl::Wait(kPourSeconds);

    if (stream) stream->Stop();
    co_await wl::Wait(kDripSeconds);

    if (manager) manager->CheckIfPotionIsMission(potionIndex);
    if (ItemDragScript* drag = Drag()) drag->draggingSpeed = startSpeed;
    pouring = false;
    Release();
    co_await wl::Wait(kBeforeAppear);

    pourUnderWay_ = false;
    pieces::PlayOn(&gameObject(), "PotionAppear", What(*this));
}

void PotionScript::OnDisable() {
    pourUnderWay_ = false; // hiding stopped the pour
}

void PotionScript::ReturnToStartPosition() {
    StartSequence(Return());
}

wl::Sequence PotionScript::Return() {
    startPosition = StartWorld();
    while (glm::length(transform().position() - startPosition) >= kReturnArrival) {
        const MagicPotionManager* manager = MagicPotionManager::magicPotionManager.get();
        const float step = manager ? manager->ReturningStep() : 0;
        const wl::Vec3 here = transform().position();
        const wl::Vec3 way = startPosition - here;
        const float left = glm::length(way);
        // A step that is not positive would never arrive: the bottle is placed at once.
        if (!(step > 0) || step >= left) {
            transform().SetPosition(startPosition);
            break;
        }
        transform().SetPosition(here + way / left * step);
        co_await wl::Wait(kGlideStep);
        if (glm::length(transform().position() - startPosition) <= kReturnArrival)
            transform().SetPosition(startPosition);
    }
}

} // namespace wardlark
