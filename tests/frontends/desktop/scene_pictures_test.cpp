// The pictures a loaded scene can show, which the window makes ahead: hidden
// objects' too, the sprites animations switch to, particle sprites, pictures
// only named by components, and, in the treatment level, the selected
// patient's pictures only.
#include "frontends/desktop/ScenePictures.h"

#include "TestWorld.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/input/ViewGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalVariables.h"
#include "game/level/LevelManager.h"
#include "game/level/PatientPicture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace wl::desktop {
namespace {

std::string Listed(const std::vector<ScenePicture>& pictures) {
    std::string out;
    for (const ScenePicture& p : pictures)
        out += fmt::format("{}{} {:.0f}x{:.0f} of {:.0f}x{:.0f}{};", p.texture ? "texture " : "",
                           p.name, p.size.width, p.size.height, p.size.unscaledWidth,
                           p.size.unscaledHeight, p.ownSize ? " own" : "");
    return out;
}

class ScenePicturesOf : public ::testing::Test {
protected:
    ScenePicturesOf() {
        canvas = w.Object("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->transform().localScale = {0.1f, 0.1f, 1}; // 10 canvas units a world unit
    }
    ~ScenePicturesOf() override { wardlark::GlobalVariables::selectedCharacterIndex = saved; }

    GameObject* Picture(const std::string& name, GameObject* parent, Vec2 size,
                        const std::string& sprite, bool active = true) {
        GameObject* o = active ? w.Object(name, parent) : w.InactiveObject(name, parent);
        o->AddComponent<RectTransform>()->sizeDelta = size;
        o->AddComponent<Image>()->sprite.name = sprite;
        return o;
    }

    test::TestWorld w;
    GameObject* canvas;
    ViewGeometry geometry; // 720 x 1280: a pixel a canvas unit
    int saved = wardlark::GlobalVariables::selectedCharacterIndex;
};

TEST_F(ScenePicturesOf, ListsWhatItCanShowAtTheSizesItIsShownAt) {
    Picture("Shown", canvas, {100, 50}, "ring");
    // A hidden popup, scaled to nothing until it arrives.
    GameObject* popup = Picture("Popup", canvas, {300, 200}, "bar", false);
    popup->transform().localScale = {0, 0, 1};
    Picture("Button", popup, {60, 40}, "flag");
    // An animation that switches its image between two sprites.
    GameObject* face = Picture("Face", canvas, {80, 80}, "ring");
    face->transform().localScale = {0.5f, 0.5f, 1};
    auto controller = std::make_shared<AnimationController>();
    AnimationTrack track;
    track.property = AnimProperty::Sprite;
    track.keys.resize(2);
    track.keys[0].sprite = "smile";
    track.keys[1].sprite = "frown";
    track.keys[1].time = 0.5f;
    controller->clips.push_back({1, true, {track}, {}});
    AnimationState idle;
    idle.name = "Idle";
    idle.clip = 0;
    controller->states.push_back(idle);
    face->AddComponent<Animator>()->SetController(controller);
    // Particles are drawn at the effect's size, 2 world units.
    GameObject* sparks = w.Object("Sparks", canvas);
    auto* effect = sparks->AddComponent<ParticleEffect>();
    effect->sprite.name = "spark";
    effect->size = 2;
    GameObject* raw = w.Object("Photo", canvas);
    raw->AddComponent<RectTransform>()->sizeDelta = {40, 40};
    raw->AddComponent<RawImage>()->texture.name = "photo";

    const std::vector<ScenePicture> named = {
        {false, "ring", {}, true}, {false, "medal", {}, true}, {false, "medal", {}, true}};
    EXPECT_EQ(Listed(ScenePictures(w.world(), geometry, named)),
              "ring 100x50 of 100x50;bar 0x0 of 300x200;flag 0x0 of 60x40;smile 40x40 of 80x80;"
              "frown 40x40 of 80x80;spark 20x20 of 20x20;"
              "texture photo 40x40 of 40x40;medal 0x0 of 0x0 own;");
}

// The level shows a copy of the selected patient's template and each patient picture's
// element for that patient: the other patients' pictures are not made.
TEST_F(ScenePicturesOf, TheLevelsOtherPatientsAreLeftOut) {
    wardlark::GlobalVariables::selectedCharacterIndex = 1;
    GameObject* holder = w.InactiveObject("Characters", canvas);
    GameObject* patient0 = Picture("Patient0", holder, {420, 760}, "patient0_idle");
    GameObject* patient1 = Picture("Patient1", holder, {420, 760}, "patient1_idle");
    auto* level = w.InactiveObject("Level")->AddComponent<wardlark::LevelManager>();
    level->characters = {Ref<GameObject>(patient0), Ref<GameObject>(patient1)};
    Picture("Copy", canvas, {420, 760}, "patient1_idle");
    // A close-up that shows patient 0's picture until it is first shown.
    GameObject* hand = Picture("Hand", canvas, {600, 600}, "patient0_hand", false);
    hand->AddComponent<wardlark::PatientPicture>()->sprites = {{"patient0_hand"},
                                                               {"patient1_hand"}};
    // The scene names them all as it is built.
    std::vector<ScenePicture> named;
    for (const char* name : {"patient0_idle", "patient1_idle", "patient0_hand", "patient1_hand"})
        named.push_back({false, name, {}, true});
    EXPECT_EQ(Listed(ScenePictures(w.world(), geometry, named)),
              "patient1_idle 420x760 of 420x760;patient1_hand 600x600 of 600x600;");
}

} // namespace
} // namespace wl::desktop
