// Nothing on the level's screen hides a spot the child must treat: for every
// patient and every phase, no button of the level (the button bar, the hand's
// turn button) and not the tutorial bubble that shows while a tool is used lies
// over a target of the patient's tools, and in every panel a tool opens no
// button of the panel lies over the panel's own targets. Places are read from
// the real "Level" scene as the screen shows them: a phase view slides to the
// middle of the screen when its phase comes. And every picture of a patient in
// the views and panels is the patient's own.
#include "CaseName.h"
#include "LevelSceneFixture.h"
#include "ToolTargets.h"

#include "engine/core/Assets.h"
#include "engine/physics/Zone.h"
#include "engine/physics/ZoneShape.h"
#include "engine/ui/Button.h"
#include "game/level/PatientPicture.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <fmt/format.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace wardlark::test {
namespace {

// A rectangle on the 720 x 1280 canvas, origin at its centre.
struct Box {
    wl::Vec2 min, max;
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    Box Minus(wl::Vec2 d) const { return {min - d, max - d}; }
};

std::string Describe(const Box& b) {
    return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", b.min.x, b.min.y, b.max.x, b.max.y);
}

wl::Vec2 CanvasOfWorld(wl::Vec2 world) {
    return wl::test::ScreenOfWorld({world.x, world.y, 0}) - wl::Vec2{360, 640};
}

Box CanvasBox(const wl::GameObject& o) {
    wl::Vec3 corners[4];
    o.GetComponent<wl::RectTransform>()->GetWorldCorners(corners);
    const wl::Vec2 a = CanvasOfWorld({corners[0].x, corners[0].y});
    const wl::Vec2 b = CanvasOfWorld({corners[2].x, corners[2].y});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Where a target takes a tool: its zone.
std::optional<Box> ZoneBox(const wl::GameObject& target) {
    const auto* zone = target.GetComponent<wl::Zone>();
    wl::ZoneShape shape;
    if (!zone || !zone->WorldShape(shape)) return std::nullopt;
    return Box{CanvasOfWorld(shape.boundsMin), CanvasOfWorld(shape.boundsMax)};
}

void ForEachBelow(wl::GameObject& root, const std::function<void(wl::GameObject&)>& visit) {
    visit(root);
    for (int i = 0; i < root.transform().childCount(); ++i)
        ForEachBelow(root.transform().GetChild(i)->gameObject(), visit);
}

struct Cover {
    std::string path;
    Box box;
};

// The buttons under `root` (active or not: each shows at some time), at rest.
std::vector<Cover> ButtonsBelow(wl::GameObject& root) {
    std::vector<Cover> out;
    ForEachBelow(root, [&](wl::GameObject& o) {
        if (o.GetComponent<wl::Button>()) out.push_back({o.Path(), CanvasBox(o)});
    });
    return out;
}

void ExpectUncovered(const std::string& where, const std::vector<Cover>& covers,
                     const std::string& target, const Box& spot) {
    for (const Cover& c : covers)
        EXPECT_FALSE(spot.Overlaps(c.box)) << where << ": " << c.path << " " << Describe(c.box)
                                           << " lies over " << target << " " << Describe(spot);
}

class CloseUpLayout : public ::testing::TestWithParam<int> {};

TEST_P(CloseUpLayout, NoButtonOrBubbleLiesOverASpotToTreat) {
    const int patient = GetParam();
    wl::test::TestWorld w;
    LevelScene scene(w, patient);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    LevelManager* level = scene.level;
    ASSERT_NE(level, nullptr);
    w.Frames(2); // the unused tools and their targets are gone

    // What stays on the screen in every phase.
    std::vector<Cover> fixed = ButtonsBelow(*scene.Find(kButtons));
    ASSERT_GE(fixed.size(), 5u);
    wl::GameObject* bubble = scene.Find(kLevelMenu + "/TutorialPanel");
    ASSERT_NE(bubble, nullptr);
    fixed.push_back({bubble->Path(), CanvasBox(*bubble)});

    int spots = 0;
    for (std::size_t p = 0; p < level->phasesHolder.size(); ++p) {
        wl::GameObject& view = *level->phasesHolder[p];
        view.SetActive(true);
        w.Frames(1);
        // The view's place now, from where it stands when its phase is on the screen.
        const wl::Vec2 shift = LevelScene::CanvasOf(view);
        std::vector<Cover> covers = fixed;
        for (Cover c : ButtonsBelow(view)) {
            c.box = c.box.Minus(shift);
            covers.push_back(c);
        }
        const std::string where = fmt::format("patient {}, phase {}", patient, p + 1);
        for (int k = 0; k < 10; ++k) {
            for (wl::GameObject* target : TargetsOf(level->ToolAtListPosition(k))) {
                if (!IsBelow(target, &view)) continue;
                const auto zone = ZoneBox(*target);
                if (!zone) continue;
                ++spots;
                ExpectUncovered(where, covers, target->Path(), zone->Minus(shift));
            }
        }
        view.SetActive(p == 0);
    }
    EXPECT_GE(spots, 10) << "patient " << patient << ": too few spots found to judge";

    // The panels the tools open: their own buttons against their own spots (the
    // panels fill the screen, so their places need no shift).
    int panelSpots = 0;
    wl::GameObject* popups = scene.Find("Canvas/PopUps");
    ASSERT_NE(popups, nullptr);
    for (int i = 0; i < popups->transform().childCount(); ++i) {
        wl::GameObject& panel = popups->transform().GetChild(i)->gameObject();
        panel.SetActive(true);
        w.Frames(1);
        const std::vector<Cover> covers = ButtonsBelow(panel);
        ForEachBelow(panel, [&](wl::GameObject& o) {
            for (wl::GameObject* target : TargetsOf(o)) {
                if (!IsBelow(target, &panel)) continue;
                if (const auto zone = ZoneBox(*target)) {
                    ++panelSpots;
                    ExpectUncovered(fmt::format("patient {}, {}", patient, panel.name), covers,
                                    target->Path(), *zone);
                }
            }
        });
        panel.SetActive(false);
        w.Frames(1);
    }
    EXPECT_GT(panelSpots, 0);
}

INSTANTIATE_TEST_SUITE_P(NinePatients, CloseUpLayout, ::testing::Range(0, 9),
                         wl::test::CaseName{"Patient"});

// The hand, the arm and chest, the mouth, the mouth the germs jump in, the skin
// the needle stitches: wherever the level shows the patient, each of the nine
// has a picture of its own, and it is there.
TEST(CloseUps, EveryPatientHasPicturesOfItsOwn) {
    wl::test::TestWorld w;
    LevelScene scene(w, 0);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    int pictures = 0;
    bool inMouthGame = false, inNeedleGame = false;
    ForEachBelow(*scene.Find("Canvas"), [&](wl::GameObject& o) {
        const auto* picture = o.GetComponent<PatientPicture>();
        if (!picture) return;
        ++pictures;
        inMouthGame = inMouthGame || IsBelow(&o, scene.Find("Canvas/PopUps/MouthBacteriaPanel"));
        inNeedleGame = inNeedleGame || IsBelow(&o, scene.Find("Canvas/PopUps/NeedlePanel"));
        ASSERT_EQ(picture->sprites.size(), 9u) << o.Path();
        std::set<std::string> names;
        for (const wl::Sprite& sprite : picture->sprites) {
            EXPECT_TRUE(wl::AssetCatalog::Exists(wl::AssetKind::Sprite, sprite.name))
                << o.Path() << ": " << sprite.name;
            EXPECT_TRUE(names.insert(sprite.name).second)
                << o.Path() << " shows " << sprite.name << " for two patients";
        }
    });
    EXPECT_GE(pictures, 8);
    EXPECT_TRUE(inMouthGame) << "the germs jump in one mouth for every patient";
    EXPECT_TRUE(inNeedleGame) << "the needle stitches one skin for every patient";
}

} // namespace
} // namespace wardlark::test
